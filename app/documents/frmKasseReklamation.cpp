#include "app/documents/frmKasseReklamation.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/PrintedSums.h"
#include "app/documents/DocumentList.h"
#include "app/kit/KeyPad.h"
#include "app/till/window/Settlement.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using vtr::text::vbFormat;
using vtr::ui::twips;
using vtr::ui::twipsRect;

const QString Source = QStringLiteral("frmKasseReklamation");
// The title of a message box that names none: the program's name.
const QString ProgrammName = QStringLiteral("VTRNTLRA40");

const QString RueckgabebelegText = QStringLiteral("Aktion nicht möglich. Dieser Beleg wurde bereits zurückgebucht.");
const QString VollZurueckText =
    QStringLiteral("Aktion nicht möglich. Die Artikel dieses Belegs wurden bereits vollständig zurückgebucht.");
const QString ZuVieleText =
    QStringLiteral("Sie können nicht mehr Artikel zurückbuchen, als tatsächlich gebucht wurden.");

const QList<int> DetailRechts = {3, 5};

bool istEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

frmKasseReklamation::frmKasseReklamation(SettlementTill &till, QWidget *parent)
    : QDialog(parent), m_till(till),
      m_reklamation(G().Datenbank ? *G().Datenbank : vtr::db::Database(),
                    vtr::AmountDecimals(G().DecimalStellen, G().RoundDecimal))
{
    setObjectName(QStringLiteral("frmKasseReklamation"));
    setWindowTitle(QStringLiteral("Warenrückgabe"));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Warenrückgabe / Reklamation..."),
        QStringLiteral("Geben Sie die Belegnummer ein und klicken Sie auf Suchen. Wählen Sie anschließend die "
                       "Position aus, welche reklamiert werden soll und klicken Sie auf Rückgabe."));
    wizPane->setMinimumSize(twips(9600), twips(6900));

    lblBezeichnung[0] = new QLabel(QStringLiteral("Beleg Nr."), wizPane);
    lblBezeichnung[0]->setGeometry(twipsRect(240, 1170, 1100, 285));
    txtSuchBegriff = new QLineEdit(wizPane);
    txtSuchBegriff->setObjectName(QStringLiteral("txtSuchBegriff"));
    txtSuchBegriff->setGeometry(twipsRect(1380, 1110, 1500, 330));
    cmdSuche = new QPushButton(QStringLiteral("&Suchen"), wizPane);
    cmdSuche->setObjectName(QStringLiteral("cmdSuche"));
    cmdSuche->setGeometry(twipsRect(2960, 1080, 1200, 390));
    lblBezeichnung[1] = new QLabel(QStringLiteral("Seriennummer:"), wizPane);
    lblBezeichnung[1]->setGeometry(twipsRect(4340, 1170, 1480, 285));
    txtSerienNummer = new QLineEdit(wizPane);
    txtSerienNummer->setObjectName(QStringLiteral("txtSerienNummer"));
    txtSerienNummer->setGeometry(twipsRect(5840, 1110, 2200, 330));
    cmdSearchSerienNummer = new QPushButton(QStringLiteral("&Suchen"), wizPane);
    cmdSearchSerienNummer->setObjectName(QStringLiteral("cmdSearchSerienNummer"));
    cmdSearchSerienNummer->setGeometry(twipsRect(8120, 1080, 1240, 390));
    for (QLabel *l : lblBezeichnung)
        l->setObjectName(QStringLiteral("lblBezeichnung"));

    lvwDetail = MakeDocumentList(wizPane, QStringLiteral("lvwDetail"),
                                 {QStringLiteral("Artikel-Nr / EAN"), QStringLiteral("Artikelname"),
                                  QStringLiteral("Serien Nr"), QStringLiteral("Anz"), QStringLiteral("Einheit"),
                                  QStringLiteral("VK Preis")},
                                 DetailRechts, {1900, 2900, 1500, 900, 800, 1100});
    // Every row of a serial number found is selected.
    lvwDetail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwDetail->setGeometry(twipsRect(240, 1590, 9120, 4600));

    cmdOK = new QPushButton(QStringLiteral("&Rückgabe"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(6460, 6330, 1400, 405));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(7960, 6330, 1400, 405));
    for (QPushButton *b : {cmdSuche, cmdSearchSerienNummer, cmdOK, cmdCancel}) {
        b->setAutoDefault(false); // Enter belongs to the fields
        b->setDefault(false);
    }
    setTabOrder(txtSuchBegriff, cmdSuche);
    setTabOrder(cmdSuche, txtSerienNummer);
    setTabOrder(txtSerienNummer, cmdSearchSerienNummer);
    setTabOrder(cmdSearchSerienNummer, lvwDetail);
    setTabOrder(lvwDetail, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdSuche, &QPushButton::clicked, this, [this] { cmdSuche_Click(); });
    connect(cmdSearchSerienNummer, &QPushButton::clicked, this, [this] { cmdSearchSerienNummer_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    txtSuchBegriff->installEventFilter(this);
    txtSerienNummer->installEventFilter(this);

    Form_Load();
}

void frmKasseReklamation::Form_Load()
{
    try {
        ColourTillDialog(wizPane, {txtSuchBegriff, lvwDetail}, {cmdSuche});
        cmdOK->setEnabled(false);
        txtSuchBegriff->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

bool frmKasseReklamation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == txtSuchBegriff) {
        if (istEnter(key)) {
            cmdSuche_Click();
            return true;
        }
        // Digits and backspace are typed; every other character is dropped.
        // Keys without a character (arrows, Delete) and shortcuts work.
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || (key->modifiers() & Qt::ControlModifier))
            return false;
        return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
    }
    if (watched == txtSerienNummer && istEnter(key)) {
        cmdSearchSerienNummer_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmKasseReklamation::Hinweis(const QString &text)
{
    ShowNotice(this, text);
}

void frmKasseReklamation::FillList(const QString &auswahl)
{
    lvwDetail->clear();
    const QString &format = G().VKPreisFormat;
    const std::vector<RueckgabePosition> &positionen = m_reklamation.Positionen();
    for (size_t i = 0; i < positionen.size(); ++i) {
        const RueckgabePosition &p = positionen[i];
        auto *item = new QTreeWidgetItem(lvwDetail);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The row's key leads to its position.
        item->setData(0, Qt::UserRole, QStringLiteral("ID%1").arg(i + 1));
        item->setText(0, p.ArtikelNummer);
        item->setText(1, p.ArtikelName);
        item->setText(2, p.SNNummer);
        item->setText(3, DocumentMengeText(p.Buchungs_Menge, p.Menge));
        item->setText(4, p.Einheit);
        item->setText(5, vbFormat(p.VKPreis_Brutto, format));
        AlignDocumentCells(item, DetailRechts);
        if (!auswahl.isNull() && p.SNNummer == auswahl) {
            item->setSelected(true);
            lvwDetail->scrollToItem(item);
        }
    }
}

void frmKasseReklamation::AfterLoad()
{
    if (lvwDetail->topLevelItemCount() == 0) {
        cmdOK->setEnabled(false);
        txtSuchBegriff->setFocus();
        return;
    }
    cmdOK->setEnabled(true);
    const QList<QTreeWidgetItem *> selected = lvwDetail->selectedItems();
    QTreeWidgetItem *current = selected.isEmpty() ? lvwDetail->topLevelItem(0) : selected.first();
    lvwDetail->setCurrentItem(current, 0, selected.isEmpty() ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::NoUpdate);
    lvwDetail->setFocus();
}

void frmKasseReklamation::cmdSuche_Click()
{
    try {
        const std::optional<qint32> nummer = Reklamation::Belegnummer(txtSuchBegriff->text());
        if (!nummer) {
            // The list shown before stays, still bookable.
            Hinweis(QStringLiteral("Sie müssen eine gültige Belegnummer eingeben."));
            txtSuchBegriff->clear();
            txtSuchBegriff->setFocus();
            return;
        }
        lvwDetail->clear();
        const Reklamation::Suche result = m_reklamation.SucheBeleg(*nummer);
        if (result != Reklamation::Suche::Geladen) {
            Hinweis(result == Reklamation::Suche::VollZurueck ? VollZurueckText : RueckgabebelegText);
            txtSuchBegriff->clear();
            txtSuchBegriff->setFocus();
            return;
        }
        FillList();
        txtSuchBegriff->clear();
        AfterLoad();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseReklamation::cmdSearchSerienNummer_Click()
{
    try {
        const QString nummer = txtSerienNummer->text();
        if (nummer.trimmed().isEmpty()) {
            Hinweis(QStringLiteral("Sie müssen eine Seriennummer eingeben."));
            txtSerienNummer->setFocus();
            return;
        }
        lvwDetail->clear();
        const Reklamation::Suche result = m_reklamation.SucheSerienNummer(nummer);
        switch (result) {
        case Reklamation::Suche::KeineBuchung:
            Hinweis(QStringLiteral("Es wurde keine Buchung mit dieser Seriennummmer gefunden."));
            txtSerienNummer->clear();
            txtSerienNummer->setFocus();
            return;
        case Reklamation::Suche::Rueckgabebeleg:
        case Reklamation::Suche::VollZurueck:
            // Here too the receipt-number field is emptied.
            Hinweis(result == Reklamation::Suche::VollZurueck ? VollZurueckText : RueckgabebelegText);
            txtSuchBegriff->clear();
            txtSuchBegriff->setFocus();
            return;
        case Reklamation::Suche::Geladen:
            break;
        }
        FillList(nummer);
        txtSuchBegriff->clear();
        AfterLoad();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseReklamation::cmdOK_Click()
{
    using namespace vtr::ui;
    GlobalData &g = G();
    try {
        std::vector<QTreeWidgetItem *> ticked;
        for (int i = 0; i < lvwDetail->topLevelItemCount(); ++i)
            if (lvwDetail->topLevelItem(i)->checkState(0) == Qt::Checked)
                ticked.push_back(lvwDetail->topLevelItem(i));
        if (ticked.empty()) {
            Hinweis(QStringLiteral("Sie müssen die Positionen markieren, welche Sie zurück buchen wollen."));
            return;
        }
        if (msgBox(QStringLiteral("Möchten Sie die markierten Artikel jetzt zurück buchen?"), Buttons::YesNo,
                   Icon::Question, SystemMessageTitle, 1, this) != Answer::Yes)
            return;

        // The counts of this attempt; the positions keep what is left, so
        // a stopped attempt leaves the next one the same limits.
        std::vector<Reklamation::Rueckgabe> rueckgaben;
        const std::vector<RueckgabePosition> &positionen = m_reklamation.Positionen();
        for (QTreeWidgetItem *item : ticked) {
            const int nummer = GetKeyID(item->data(0, Qt::UserRole).toString(), 2);
            const size_t index = size_t(nummer - 1);
            const RueckgabePosition &p = positionen.at(index);
            double anzahl = p.Buchungs_Menge;
            if (Reklamation::FragtAnzahl(p.Buchungs_Menge)) {
                const QString antwort =
                    inputBox(QStringLiteral("Geben Sie die Anzahl der Rückgabe für den Artikel: ") + p.ArtikelName +
                                 QStringLiteral(" ein."),
                             QStringLiteral("Warenrückgabe..."), vbFormat(p.Buchungs_Menge), this);
                const Reklamation::Anzahl a = Reklamation::RueckgabeAnzahl(p.Buchungs_Menge, antwort);
                if (a.art == Reklamation::Anzahl::ZuViele) {
                    msgBox(ZuVieleText, Buttons::OK, Icon::Information, ProgrammName, 1, this);
                    return;
                }
                if (a.art == Reklamation::Anzahl::Ungueltig) {
                    Hinweis(QStringLiteral("Sie müssen eine gültige Anzahl eingeben."));
                    return;
                }
                anzahl = a.wert;
            }
            rueckgaben.push_back({index, anzahl});
        }
        const vtr::Currency summe = m_reklamation.Summe(rueckgaben);
        // As the return receipt prints it.
        const QString betrag =
            vbFormat(summe, vtr::AmountPattern(g.VKPreisFormat, g.RoundDecimal)) + QLatin1Char(' ') + g.WaehrungsSymbol;
        // The question names the amount the cashier is about to pay out.
        const bool auszahlung =
            msgBox(QStringLiteral("Möchten Sie eine Barauszahlung in Höhe von ") + betrag +
                       QStringLiteral(" aus dem Kassenbestand vornehmen?"),
                   Buttons::YesNo, Icon::Question, SystemMessageTitle, 1, this) == Answer::Yes;

        qint32 id = 0;
        try {
            id = m_reklamation.Zurueckbuchen(rueckgaben, auszahlung, g.SitzungRecord.Maschine,
                                             g.SitzungRecord.PersonalID);
        } catch (const Reklamation::SchonZurueck &) {
            // Another till took lines of this receipt back meanwhile: what
            // is left now is shown again.
            msgBox(ZuVieleText, Buttons::OK, Icon::Information, ProgrammName, 1, this);
            m_reklamation.SucheBeleg(m_reklamation.BelegID());
            FillList();
            AfterLoad();
            return;
        }

        if (auszahlung) {
            m_till.OpenKassenLade();
            doEvents();
            Hinweis(QStringLiteral("Der Artikel wurde zurück gebucht.\r\nZahlen Sie dem Kunden einen Betrag in Höhe von ") +
                    betrag + QStringLiteral(" aus."));
            Print(id);
        } else {
            Hinweis(QStringLiteral("Die Artikel wurden zurück gebucht und die Lagerbestände, sowie Seriennummern "
                                   "wurden aktualisiert."));
        }
        setPointer(Pointer::Normal);
        accept();
    } catch (const vtr::AppError &e) {
        setPointer(Pointer::Normal);
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        setPointer(Pointer::Normal);
        ShowErrorMessage(this, e, Source);
    }
}

void frmKasseReklamation::Print(qint32 RechnungID)
{
    GlobalData &g = G();
    if (g.DruckModus == 0)
        return;
    const qint32 vorher = g.DruckModus;
    AskPrintTarget(this);
    if (vorher == 3)
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    const qint32 ziel = g.DruckModus;
    g.DruckModus = vorher;
    if (ziel == 2)
        m_till.Print_Formular(RechnungID, QString::fromLatin1(QuittungVorlage), 0);
    else if (ziel == 1)
        m_till.Print_BON(RechnungID);
}

void frmKasseReklamation::cmdCancel_Click() { reject(); }

void RunKasseReklamation(SettlementTill &till)
{
    frmKasseReklamation dlg(till, till.owner());
    CentreTillDialog(&dlg);
    vtr::ui::runModal(dlg);
}
