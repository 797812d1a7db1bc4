#include "app/documents/frmKasseLieferung.h"
#include "app/core/PrintedSums.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/documents/DocumentList.h"
#include "app/articles/LieferDatei.h"
#include "app/kit/KeyPad.h"
#include "app/till/window/Settlement.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using vtr::text::vbFormat;
using vtr::ui::twipsRect;

// What differs between the two lists besides the tables.
struct Texte {
    const char *objectName;
    const char *titel;
    const char *beschreibung;
    const char *nummer;
    const char *alle;
    const char *loeschen;
    const char *verschwunden;
    const char *frage;
    const char *vorlage;
    int formularArt;
    int kundeBreite; // pixels
};

const Texte LieferTexte{
    "frmKasseLieferung",
    "Ihre Lieferungen...",
    "Wählen Sie ein Datum, für welches Sie die Lieferung anzeigen wollen. Markieren Sie eine Lieferung und klicken "
    "Sie auf Übernehmen um dieses in die Bestell Liste einzufügen. Bei Bedarf können Sie den Lieferschien drucken.",
    "Lieferschein Nr.",
    "&Alle Lieferungen anzeigen",
    "Lieferung &löschen",
    "Der von Ihnen gesuchte Lieferschien konnte nicht gefunden werden. Wahrscheinlich wurde dieser durch ein anderen "
    "Benuter gelöscht.",
    "Möchten Sie diese Lieferung wirklich löschen?",
    "Lieferschein.pld",
    2,
    220};

const Texte AngebotTexte{
    "frmKasseAngebote",
    "Ihre Angebote...",
    "Wählen Sie ein Datum, für welches Sie die Angebote anzeigen wollen. Markieren Sie ein Angebot und klicken Sie "
    "auf Übernehmen um dieses in die Bestell Liste einzufügen. Bei Bedarf können Sie das Angebot drucken.",
    "Angebot Nr.",
    "&Alle Angebote anzeigen",
    "Angebot &löschen",
    "Das von Ihnen gesuchte Angebot konnte nicht gefunden werden. Wahrscheinlich wurde dieses durch ein anderen "
    "Benuter gelöscht.",
    "Möchten Sie dieses Angebot wirklich löschen?",
    "Angebot.pld",
    1,
    267};

const Texte &texte(const DokumentArt &art) { return art.Lieferschein ? LieferTexte : AngebotTexte; }

QString U(const char *s) { return QString::fromUtf8(s); }

const QList<int> DetailRechts = {2, 4};

// A notice under a title of its own; notices titled SystemMessageTitle go
// through ShowNotice.
void hinweis(QWidget *owner, const QString &text, const QString &title)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, title, 1, owner);
}

bool frage(QWidget *owner, const QString &text, const QString &title)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, title, 1, owner) ==
           vtr::ui::Answer::Yes;
}

// The walk-in customer in the customer part a load writes; the rest of the
// customer part (Name_2, EKPreis, PreisGruppe, Kennzeichen) stays.
void setzeKunde(const DokumentKunde &k)
{
    SitzungRecordType &s = G().SitzungRecord;
    s.KundenID = k.KundenID;
    s.KundenNummer = k.KundenNummer;
    s.Anrede = k.Anrede;
    s.Name_1 = k.Name_1;
    s.Strasse = k.Strasse;
    s.PLZ = k.PLZ;
    s.Ort = k.Ort;
    s.Land = k.Land;
    s.Rabatt = k.Rabatt;
}

DokumentKunde standardKunde()
{
    DokumentKunde k;
    k.KundenNummer = QStringLiteral("0");
    k.Name_1 = QStringLiteral("Standardkunde");
    return k;
}

} // namespace

frmKasseDokumente::frmKasseDokumente(const DokumentArt &art, SettlementTill &till, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_art(art), m_till(till)
{
    const Texte &t = texte(art);
    setObjectName(U(t.objectName));
    wizPane = MakeTillDialogPane(this, U(t.titel), U(t.beschreibung));
    wizPane->setFixedSize(656, 528);

    const DatumSuche suche = MakeDatumSuche(wizPane, U(t.alle), 2600);
    lblBezeichnung = suche.lblBezeichnung;
    dtDatum = suche.dtDatum;
    cmdSuche = suche.cmdSuche;
    cmdShowAll = suche.cmdShowAll;

    QStringList koepfe{U(t.nummer), QStringLiteral("Datum / Zeit"), QStringLiteral("Kunde"), QStringLiteral("Betrag")};
    QList<int> breiten{80 * 15, 173 * 15, t.kundeBreite * 15, 80 * 15};
    if (art.Lieferschein) {
        koepfe << QStringLiteral("Rech.");
        breiten << 47 * 15;
    }
    lvwAngebot = MakeDocumentList(wizPane, QStringLiteral("lvwAngebot"), koepfe, {3}, breiten);
    if (art.Lieferschein)
        lvwAngebot->headerItem()->setTextAlignment(4, Qt::AlignCenter);
    lvwAngebot->setGeometry(twipsRect(240, 1590, 9360, 2700));
    lvwDetail = MakeDocumentList(wizPane, QStringLiteral("lvwDetail"),
                                 {QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                  QStringLiteral("Menge"), QStringLiteral("Einheit"), QStringLiteral("VK Preis")},
                                 DetailRechts, {140 * 15, 207 * 15, 80 * 15, 96 * 15, 80 * 15});
    lvwDetail->setGeometry(twipsRect(240, 4410, 9360, 2700));

    cmdAddToOrder = new QPushButton(QStringLiteral("Über&nehmen"), wizPane);
    cmdAddToOrder->setObjectName(QStringLiteral("cmdAddToOrder"));
    cmdAddToOrder->setGeometry(twipsRect(240, 7260, 1400, 405));
    cmdPrint = new QPushButton(QStringLiteral("&Drucken"), wizPane);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setGeometry(twipsRect(1740, 7260, 1300, 405));
    cmdDelete = new QPushButton(U(t.loeschen), wizPane);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setGeometry(twipsRect(3140, 7260, 1800, 405));
    if (art.Lieferschein) {
        cmdCSV = new QPushButton(QStringLiteral("Als CSV Speichern"), wizPane);
        cmdCSV->setObjectName(QStringLiteral("cmdCSV"));
        cmdCSV->setGeometry(twipsRect(5040, 7260, 2000, 405));
    }
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(8200, 7260, 1400, 405));
    for (QPushButton *b : wizPane->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdShowAll, &QPushButton::clicked, this, [this] { cmdShowAll_Click(); });
    connect(lvwAngebot, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lvwAngebot_ItemClick(item); });
    connect(cmdAddToOrder, &QPushButton::clicked, this, [this] { cmdAddToOrder_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    if (cmdCSV)
        connect(cmdCSV, &QPushButton::clicked, this, [this] { cmdCSV_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    adjustSize(); // the fixed client size from the start
}

frmKasseLieferung::frmKasseLieferung(SettlementTill &till, QWidget *parent)
    : frmKasseDokumente(LieferscheinArt(), till, parent)
{
    Form_Load();
}

frmKasseAngebote::frmKasseAngebote(SettlementTill &till, QWidget *parent) : frmKasseDokumente(AngebotArt(), till, parent)
{
    Form_Load();
}

void frmKasseDokumente::Form_Load()
{
    try {
        ColourTillDialog(wizPane, {lvwAngebot, lvwDetail}, wizPane->findChildren<QPushButton *>());
        dtDatum->setDate(QDate::currentDate());
        cmdSuche_Click();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, QString::fromUtf8(texte(m_art).objectName));
    }
}

void frmKasseDokumente::cmdSuche_Click() { LoadDokumente(dtDatum->date()); }

void frmKasseDokumente::cmdShowAll_Click() { LoadDokumente(std::nullopt); }

void frmKasseDokumente::LoadDokumente(std::optional<QDate> tag)
{
    using vtr::ui::Pointer;
    vtr::ui::setPointer(Pointer::Hourglass);
    try {
        lvwAngebot->clear();
        lvwDetail->clear();
        // The documents' totals are amounts.
        const QString format = vtr::AmountTextPattern();
        for (const DokumentKopf &k : LeseDokumente(*G().Datenbank, m_art, tag)) {
            auto *item = new QTreeWidgetItem(lvwAngebot);
            item->setText(0, QString::number(k.ID));
            item->setText(1, vbFormat(k.Datum, QStringLiteral("Short Date")) + QStringLiteral(" - ") +
                                 vbFormat(k.Zeit, QStringLiteral("Long Time")));
            item->setText(2, k.Kunde);
            item->setText(3, vbFormat(k.Betrag_Gesamt, format));
            AlignDocumentCells(item, {3});
            if (m_art.Lieferschein) {
                item->setText(4, k.InRechnung ? QStringLiteral("X") : QString());
                item->setTextAlignment(4, Qt::AlignCenter);
            }
        }
        const bool any = lvwAngebot->topLevelItemCount() > 0;
        for (QPushButton *b : {cmdPrint, cmdAddToOrder, cmdDelete, cmdCSV})
            if (b)
                b->setEnabled(any);
        if (any) {
            lvwAngebot->setCurrentItem(lvwAngebot->topLevelItem(0));
            lvwAngebot->setFocus();
        }
    } catch (const std::exception &e) {
        vtr::ui::setPointer(Pointer::Normal);
        ShowErrorMessage(this, e, QString::fromUtf8(texte(m_art).objectName));
        return;
    }
    vtr::ui::setPointer(Pointer::Normal);
}

void frmKasseDokumente::guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::DialogCancelled)
            ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

qint32 frmKasseDokumente::RequireSelectedID() const
{
    const std::optional<qint32> id = SelectedID();
    if (!id)
        throw vtr::AppError(vtr::err::TypeMismatch, objectName(), QStringLiteral("Typen unverträglich"));
    return *id;
}

std::optional<qint32> frmKasseDokumente::SelectedID() const
{
    const QTreeWidgetItem *item = lvwAngebot->currentItem();
    if (!item)
        return std::nullopt;
    bool ok = false;
    const qint32 id = item->text(0).toInt(&ok);
    return ok ? std::optional<qint32>(id) : std::nullopt;
}

void frmKasseDokumente::lvwAngebot_ItemClick(QTreeWidgetItem *Item)
{
    try {
        lvwDetail->clear();
        bool ok = false;
        const qint32 id = Item ? Item->text(0).toInt(&ok) : 0;
        if (!ok)
            return;
        const QString &format = G().VKPreisFormat;
        for (const DokumentLinie &l : LeseDokumentLinien(*G().Datenbank, m_art, id)) {
            auto *item = new QTreeWidgetItem(lvwDetail);
            item->setText(0, l.ArtikelNummer);
            item->setText(1, l.ArtikelName);
            item->setText(2, DocumentMengeText(l.Buchungs_Menge, l.Menge));
            item->setText(3, l.Einheit);
            item->setText(4, vbFormat(l.VKPreis_Brutto, format));
            AlignDocumentCells(item, DetailRechts);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, QString::fromUtf8(texte(m_art).objectName));
    }
}

void frmKasseDokumente::cmdAddToOrder_Click()
{
    guarded([&] {
        const qint32 id = RequireSelectedID();
        const SitzungRecordType &s = G().SitzungRecord;
        // The head row and its invoiced flag are read from the table now:
        // another till may have invoiced the note since the list was filled.
        const DokumentLadung ladung = LadeDokument(*G().Datenbank, m_art, id, s.Maschine, s.PersonalID);
        if (ladung.art == DokumentLadung::InRechnung) {
            hinweis(this, QStringLiteral("Der von Ihnen gewählte Lieferschein wurde bereits als Rechnung erstellt."),
                    QStringLiteral("Aktion nicht möglich..."));
            return;
        }
        if (ladung.art == DokumentLadung::InBestellung) {
            // Loaded twice, its goods would be charged twice.
            hinweis(this, QStringLiteral("Der von Ihnen gewählte Lieferschein befindet sich bereits in der Bestell Liste."),
                    QStringLiteral("Aktion nicht möglich..."));
            return;
        }
        setzeKunde(standardKunde());
        if (ladung.art == DokumentLadung::Verschwunden) {
            ShowNotice(this, U(texte(m_art).verschwunden));
            cmdSuche_Click();
            return;
        }
        if (ladung.kunde)
            setzeKunde(*ladung.kunde);
        else
            hinweis(this,
                    QStringLiteral("Die von Ihnen angeforderten Kundendaten konnten nicht gefunden werden. "
                                   "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\n"
                                   "Das System setzt die Kundendaten auf Standardkunde."),
                    QStringLiteral("Systemmedlung..."));
        vtr::ui::doEvents();
        accept();
    });
}

void frmKasseDokumente::cmdPrint_Click()
{
    guarded([&] {
        const std::optional<qint32> id = SelectedID();
        if (!id)
            return;
        const Texte &t = texte(m_art);
        m_till.Print_Formular(*id, QString::fromLatin1(t.vorlage), t.formularArt);
    });
}

void frmKasseDokumente::cmdDelete_Click()
{
    guarded([&] {
        if (!frage(this, U(texte(m_art).frage), QStringLiteral("Löschen...")))
            return;
        const qint32 id = RequireSelectedID();
        // The goods of an invoiced note were sold through the invoice:
        // only an open note offers its stock back.
        const bool lager =
            m_art.Lieferschein && !LieferscheinInRechnung(*G().Datenbank, id) &&
            frage(this, QStringLiteral("Möchten Sie die Positionen in den Lagerbestand zurück buchen?"),
                  QStringLiteral("Lagerbestand aktualisieren..."));
        LoescheDokument(*G().Datenbank, m_art, id, lager);
        vtr::ui::doEvents();
        cmdSuche_Click();
    });
}

void frmKasseDokumente::cmdCSV_Click()
{
    guarded([&] {
        vtr::ui::FileRequest request;
        request.mode = vtr::ui::FileDialogMode::Save;
        request.title = QStringLiteral("Lieferschein speichern");
        request.filter = QStringLiteral("CSV Datei    (*.csv)|*.csv");
        request.fileName = QStringLiteral("unbenannt.csv");
        request.initDir = G().DBPfad;
        request.owner = this;
        const QString path = vtr::ui::fileDialog(request);
        const qint32 id = RequireSelectedID();
        WriteLieferDatei(*G().Datenbank, id, path);
        ShowNotice(this, QStringLiteral("Ihre Lieferschein wurde ordnungsgemäß erstellt."));
    });
}

void frmKasseDokumente::cmdCancel_Click() { reject(); }

namespace {

template <class Window>
void runList(SettlementTill &till)
{
    Window dlg(till, till.owner());
    CentreTillDialog(&dlg);
    vtr::ui::runModal(dlg);
}

} // namespace

void RunKasseLieferung(SettlementTill &till) { runList<frmKasseLieferung>(till); }
void RunKasseAngebote(SettlementTill &till) { runList<frmKasseAngebote>(till); }
