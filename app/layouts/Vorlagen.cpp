#include "app/layouts/Vorlagen.h"

#include "platform/base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

using vtr::AppError;
using vtr::proplist::PropertyList;

namespace {
const QString Source = QStringLiteral("Druckvorlage");
} // namespace

const std::vector<VorlagenDatei> &VorlagenKatalog()
{
    static const std::vector<VorlagenDatei> katalog{
        {QStringLiteral("Rechnung.pld"), VorlageA4, QStringLiteral("FormularDrucker")},
        {QStringLiteral("Angebot.pld"), VorlageA4, QStringLiteral("FormularDrucker")},
        {QStringLiteral("Lieferschein.pld"), VorlageA4, QStringLiteral("FormularDrucker")},
        {QStringLiteral("Quittung.pld"), VorlageA4, QStringLiteral("FormularDrucker")},
        {QStringLiteral("Kassenbon.pld"), VorlageKassenbon, QStringLiteral("BonDrucker")},
        {QStringLiteral("Gutschein.pld"), VorlageGutschein, QStringLiteral("BonDrucker")},
        {QStringLiteral("Kassenabschluss.pld"), VorlageKassenabschluss, QStringLiteral("KassenabschlussDrucker")},
        {QStringLiteral("Warenankauf.pld"), VorlageWarenankauf, QStringLiteral("FormularDrucker")},
    };
    return katalog;
}

int VorlagenArtVon(const QString &datei)
{
    for (const VorlagenDatei &v : VorlagenKatalog())
        if (v.Datei == datei)
            return v.Art;
    return -1;
}

QString VorlagenPfad(const QString &dbPfad, const QString &datei)
{
    if (dbPfad.isEmpty())
        return datei;
    QString pfad = QDir::fromNativeSeparators(dbPfad);
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    return pfad + datei;
}

bool LoadVorlage(PropertyList &store, const QString &pfad)
{
    return store.load(pfad);
}

QString VorlageLadeFehler(const QString &pfad, const QString &fehltText)
{
    if (!QFileInfo(pfad).isFile())
        return fehltText;
    return QStringLiteral("Die Druckvorlage \"%1\" ist beschädigt und kann nicht gelesen werden. Stellen Sie die "
                          "Datei aus einer Sicherung wieder her oder legen Sie die Vorlage im Formular-Editor neu an.")
        .arg(QDir::toNativeSeparators(pfad));
}

bool SaveVorlage(const PropertyList &store, const QString &pfad)
{
    return store.save(pfad);
}

QVariant GetVorlageWert(const PropertyList &store, const QString &key)
{
    return store.value(key);
}

double VorlageZahl(const QVariant &wert)
{
    if (!wert.isValid())
        return 0;
    switch (wert.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::LongLong:
        return wert.toDouble();
    case QMetaType::Bool:
        return wert.toBool() ? -1 : 0;
    case QMetaType::QString: {
        QString t = wert.toString().trimmed();
        if (t.isEmpty())
            return 0;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        break;
    }
    default:
        break;
    }
    throw AppError(vtr::err::TypeMismatch, Source,
                   QStringLiteral("Der Wert \"%1\" ist keine Zahl.").arg(wert.toString()));
}

int VorlagePapierCode(const QVariant &pageSize)
{
    if (!pageSize.isValid())
        return 0;
    switch (static_cast<int>(VorlageZahl(pageSize))) {
    case 1: return 9;
    case 2: return 11;
    case 3: return 256;
    default: return 0;
    }
}

int VorlageAusrichtung(const QVariant &align)
{
    if (!align.isValid())
        return -1;
    const double v = VorlageZahl(align);
    return (v == 1 || v == 2 || v == 3) ? static_cast<int>(v) - 1 : -1;
}

bool VorlageJa(const QVariant &wert)
{
    if (!wert.isValid())
        return false;
    if (wert.metaType().id() == QMetaType::Bool)
        return wert.toBool();
    if (wert.metaType().id() == QMetaType::QString)
        return false;
    return wert.toDouble() == -1;
}

float VorlageBreiteMm(const QVariant &cm)
{
    return static_cast<float>(VorlageZahl(cm) * 10.0);
}

qint16 VorlageBreiteMmGanz(const QVariant &cm)
{
    const double mm = std::nearbyint(VorlageZahl(cm) * 10.0); // halves to even
    if (mm > std::numeric_limits<qint16>::max() || mm < std::numeric_limits<qint16>::min())
        throw AppError(vtr::err::Overflow, Source, QStringLiteral("Überlauf"));
    return static_cast<qint16>(mm);
}

QString VorlageBreiteText(double mm, const QLocale &locale)
{
    QString t = locale.toString(mm, 'g', 7);
    t.remove(locale.groupSeparator());
    return t;
}
