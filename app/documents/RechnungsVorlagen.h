#pragma once
// Invoice closing-text templates: files "<name>.rvl" in the data folder,
// Windows-1252, one text followed by the one CR LF that saving adds.
#include <QString>
#include <QStringList>

// The text a new template holds.
QString NeueVorlageText();

// The template files of `folder` (file names with extension), "*.rvl"
// whatever the letter case of the extension, sorted by name without regard
// to case.
QStringList ListRechnungsVorlagen(const QString &folder);

// Whether a template of that name exists, without regard to case.
bool RechnungsVorlageExists(const QString &folder, const QString &name);

// A name a template file may carry: none of \ / : * ? " < > |, no control
// characters (so no name reaches outside the data folder).
bool GueltigerVorlageName(const QString &name);

// The content of a template: the CR LF that saving added is dropped, then
// blanks at both ends. AppError 53 when the file is missing.
QString ReadRechnungsVorlage(const QString &path);

// Replaces the file in one rename with `text` (blanks at both ends removed)
// followed by CR LF. AppError 75 when the file cannot be written.
void WriteRechnungsVorlage(const QString &path, const QString &text);
