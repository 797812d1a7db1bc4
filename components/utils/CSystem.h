#pragma once
#include <QString>

// The `Style` of ShutdownWindows (the values of ExitWindowsEx).
enum class REBOOT_STYLE : qint32 { LOGOFF = 0, Shutdown = 1, REBOOT = 2 };

// Shell folder ids (the CSIDL values); the last two name no folder.
enum class SpecialFolderIDs : qint32 {
    sfidDESKTOP = 0, sfidNTERNET = 1, sfidPROGRAMS = 2, sfidCONTROLS = 3, sfidPRINTERS = 4,
    sfidPERSONAL = 5, sfidFAVORITES = 6, sfidSTARTUP = 7, sfidRECENT = 8, sfidSENDTO = 9,
    sfidBITBUCKET = 10, sfidSTARTMENU = 11, sfidDESKTOPDIRECTORY = 16, sfidDRIVERS = 17,
    sfidNETWORK = 18, sfidNETHOOD = 19, sfidFONTS = 20, sfidTEMPLATES = 21,
    sfidCOMMON_STARTMENU = 22, sfidCOMMON_PROGRAMS = 23, sfidCOMMON_STARTUP = 24,
    sfidCOMMON_DESKTOPDIRECTORY = 25, sfidAPPDATA = 26, sfidPRINTHOOD = 27,
    sfidLOCAL_APPDATA = 28, sfidALTSTARTUP = 29, sfidCOMMON_ALTSTARTUP = 30,
    sfidCOMMON_FAVORITES = 31, sfidINTERNET_CACHE = 32, sfidCOOKIES = 33, sfidHISTORY = 34,
    sfidCOMMON_APPDATA = 35, sfidWINDOWS = 36, sfidSYSTEM = 37, sfidPROGRAM_FILES = 38,
    sfidMYPICTURES = 39, sfidPROFILE = 40, sfidSYSTEMX86 = 41, sfidPROGRAM_FILESX86 = 42,
    sfidPROGRAM_FILES_COMMON = 43, sfidPROGRAM_FILES_COMMONX86 = 44, sfidCOMMON_TEMPLATES = 45,
    sfidCOMMON_DOCUMENTS = 46, sfidCOMMON_ADMINTOOLS = 47, sfidADMINTOOLS = 48,
    sfidProgramFiles = 65536, sfidCommonFiles = 65537,
};

// The gateway to every settings file of the system and to a few facts of
// the computer. Holds no state; any number of instances may exist. No
// member reports a failure: reading members give an empty text (IsOnline
// false), writing members and system actions have no effect.
class CSystem {
public:
    // The folder of a shell folder id, without a trailing separator, or ""
    // for ids that name no folder on this system.
    QString GetSpecialFolder(SpecialFolderIDs CSIDL) const;
    // Whether `sHost` is reachable; this system has no reachability service,
    // so always false.
    bool IsOnline(const QString &sHost) const;
    // Suspends the calling thread.
    void SleepApp(qint32 nMillisecond) const;
    // "Gibt dem Name des Computers zurück." The short host name in upper
    // case, at most 15 characters, as a Windows computer name; the
    // environment variable VTRNTLRA_COMPUTERNAME, when set, stands for the
    // host name.
    QString ComputerName() const;
    // Kept for the interface; there is no screen-saver switch to reset here.
    void CtrlAltDel(bool bEnabled) const;
    // "Beendet Windows mit dem in Style angegebenen Parametern." No effect here.
    void ShutdownWindows(REBOOT_STYLE Style, bool Wait) const;
    // "Sperrt die aktive Arbeitsstation. Nur verfügbar unter WinNT / Win 2000" No effect here.
    void LockComputer() const;
    // "Blendet das Dialogfeld Coputer neu starten ein." No effect here.
    void ShowRestartDialog(qint32 hWnd, const QString &Message) const;
    // "Schreibt einen Wert id did in IniFileName angegebenen Datei."
    void WriteProfileString(const QString &Section, const QString &Item, const QString &Value,
                            const QString &IniFileName) const;
    // "Liest einen Wert aus der in IniFileName angegebenen Datei, und gibt diesen zurück."
    QString ReadProfileString(const QString &Section, const QString &Item,
                              const QString &IniFileName) const;
    // "Gibt zurück oder legt die im System eingetragene Organisation fest."
    void RegisteredOrganisation(const QString &value) const;
    QString RegisteredOrganisation() const;
    // "Gibt zurück oder legt den im System eingetragenen Benutzer fest."
    void RegisteredOwner(const QString &value) const;
    QString RegisteredOwner() const;
    // "Gibt einen temporären Dateinamen zurück." Creates the empty file.
    QString TempFileName(const QString &sID) const;
    // "Gibt den temporären Pfad des Systems zurück." Ends in one "/".
    QString TempPath() const;
    // "Gibt den aktuell angemeldeten Benutzer zurück."
    QString UserName() const;
    // "Gibt das Windowsverzeichnis zurück." Ends in one "/".
    QString WindowsDirectory() const;
    // "Gibt das Systemverzeichnis zurück." Ends in one "/".
    QString SystemDirectory() const;
    // "Gibt die aktuelle Windowsversion zurück. Win95/Win98/WinNT/W2K"
    // Empty: this system is none of them.
    QString WindowsVersion() const;

private:
    QString RegisteredValue(const char *name) const;
    void SetRegisteredValue(const char *name, const QString &value) const;
};
