/*
 * Lists, checks, reads and writes the invoice text templates of a folder, leaving the file access
 * to the read and write helpers of Abfragen.h. Blanks at both ends are trimmed on reading as well
 * as on writing.
 */
#include "app/documents/RechnungsVorlagen.h"

#include "app/kit/Abfragen.h"

#include <QDir>
#include <QFile>

QString NeueVorlageText()
{
    return QStringLiteral("Bitte überweisen Sie den Betrag in Höhe von [SUMME] bis zum DateAdd[10] auf das "
                          "nachfolgende Konto:");
}

QStringList ListRechnungsVorlagen(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.rvl")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // Name filters of QDir ignore the letter case by default.
    return dir.entryList();
}

bool RechnungsVorlageExists(const QString &folder, const QString &name)
{
    const QString file = name + QStringLiteral(".rvl");
    for (const QString &f : ListRechnungsVorlagen(folder))
        if (f.compare(file, Qt::CaseInsensitive) == 0)
            return true;
    // The path is joined without a separator, so `folder` has to end in one.
    return QFile::exists(folder + file);
}

bool GueltigerVorlageName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

QString ReadRechnungsVorlage(const QString &path)
{
    QString text = ReadAbfrageFile(path);
    // The line end goes before the trimming, because blanks ahead of it are not at the end until
    // then.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return TrimBlanks(text);
}

void WriteRechnungsVorlage(const QString &path, const QString &text) { WriteAbfrageFile(path, TrimBlanks(text)); }
