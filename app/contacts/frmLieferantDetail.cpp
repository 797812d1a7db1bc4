#include "app/contacts/frmLieferantDetail.h"
#include "app/shell/DialogControls.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

const QString Title = QStringLiteral("Systemmeldung...");

// The label array: caption by index; element 6 is the customer number.
const char *const Labels[] = {"Anrede",  "Name 1",  "Name 2", "Strasse",  "PLZ / Ort",
                              "Land",    "Kunden-Nr.", "Telefon / Telefax", "E-Mail", "Internet",
                              "Bankname", "BLZ",    "Konto"};

QString textOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return static_cast<QComboBox *>(w)->currentText();
}

} // namespace

frmLieferantDetail::frmLieferantDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLieferantDetail"));
    auto *layout = AddDialogHeader(this, QStringLiteral("Lieferantendaten..."),
                                   QStringLiteral("Geben Sie hier die Daten für den Lieferant ein. Im Feld Kunden-Nr. "
                                                  "tragen Sie bitte die Nummer ein, welche der Lieferant Ihnen "
                                                  "zugeordnet hat."),
                                   &wizPane);

    for (int i = 0; i < int(std::size(Labels)); ++i) {
        auto *l = new QLabel(QString::fromUtf8(Labels[i]), this);
        l->setObjectName(QStringLiteral("lblBezeichnung_%1").arg(i));
        lblBezeichnung << l;
    }
    txtKundenNummer = makeField(this, "txtKundenNummer", 30);
    cboAnrede = makeEditableList(this, "cboAnrede");
    txtName_1 = makeField(this, "txtName_1", 50);
    txtName_2 = makeField(this, "txtName_2", 50);
    txtStrasse = makeField(this, "txtStrasse", 100);
    txtPLZ = makeField(this, "txtPLZ", 5);
    txtOrt = makeField(this, "txtOrt", 100);
    cboLand = makeEditableList(this, "cboLand");
    txtTelefon = makeField(this, "txtTelefon", 20);
    txtTelefax = makeField(this, "txtTelefax", 20);
    txtEMail = makeField(this, "txtEMail", 255);
    txtInternet = makeField(this, "txtInternet", 255);
    txtBank = makeField(this, "txtBank", 100);
    txtBLZ = makeField(this, "txtBLZ", 20);
    txtKonto = makeField(this, "txtKonto", 20);
    cmdOK = new QPushButton(QStringLiteral("&Speichern"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    int row = 0;
    auto put = [&](int label, QWidget *a, QWidget *b = nullptr) {
        grid->addWidget(lblBezeichnung[label], row, 0);
        if (b) {
            grid->addWidget(a, row, 1);
            grid->addWidget(b, row, 2);
        } else {
            grid->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    put(6, txtKundenNummer);
    put(0, cboAnrede);
    put(1, txtName_1);
    put(2, txtName_2);
    put(3, txtStrasse);
    put(4, txtPLZ, txtOrt);
    put(5, cboLand);
    put(7, txtTelefon, txtTelefax);
    put(8, txtEMail);
    put(9, txtInternet);
    put(10, txtBank);
    put(11, txtBLZ);
    put(12, txtKonto);
    grid->setColumnStretch(2, 1);
    txtPLZ->setMaximumWidth(twips(900));
    layout->addLayout(grid);
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(twips(240), 0, twips(240), 0);
    foot->addStretch();
    foot->addWidget(cmdOK);
    foot->addWidget(cmdCancel);
    layout->addLayout(foot);
    resize(twips(7200), twips(6600));

    QWidget *order[] = {txtKundenNummer, cboAnrede, txtName_1,   txtName_2,   txtStrasse, txtPLZ,
                        txtOrt,          cboLand,   txtTelefon,  txtTelefax,  txtEMail,   txtInternet,
                        txtBank,         txtBLZ,    txtKonto,    cmdOK,       cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget *w : {static_cast<QWidget *>(txtKundenNummer), static_cast<QWidget *>(cboAnrede),
                       static_cast<QWidget *>(txtName_1), static_cast<QWidget *>(txtName_2),
                       static_cast<QWidget *>(txtStrasse), static_cast<QWidget *>(txtPLZ),
                       static_cast<QWidget *>(txtOrt), static_cast<QWidget *>(txtTelefon),
                       static_cast<QWidget *>(txtTelefax), static_cast<QWidget *>(txtEMail),
                       static_cast<QWidget *>(txtInternet)})
        w->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

frmLieferantDetail::~frmLieferantDetail() = default;

QList<frmLieferantDetail::Binding> frmLieferantDetail::bindings() const
{
    return {{&LieferantRecordType::KundenNummer, txtKundenNummer}, {&LieferantRecordType::Anrede, cboAnrede},
            {&LieferantRecordType::Name_1, txtName_1},             {&LieferantRecordType::Name_2, txtName_2},
            {&LieferantRecordType::Strasse, txtStrasse},           {&LieferantRecordType::PLZ, txtPLZ},
            {&LieferantRecordType::Ort, txtOrt},                   {&LieferantRecordType::Land, cboLand},
            {&LieferantRecordType::Telefon, txtTelefon},           {&LieferantRecordType::Telefax, txtTelefax},
            {&LieferantRecordType::EMail, txtEMail},               {&LieferantRecordType::Internet, txtInternet},
            {&LieferantRecordType::Bank, txtBank},                 {&LieferantRecordType::BLZ, txtBLZ},
            {&LieferantRecordType::Konto, txtKonto}};
}

void frmLieferantDetail::Form_Load()
{
    LieferantRecordType &r = G().LieferantRecord;
    if (G().Torvik)
        lblBezeichnung[6]->setText(QStringLiteral("Verkäufer Nr."));
    r.OK = 0;
    setWindowTitle(r.New ? QStringLiteral("Neuer Lieferant...") : r.Name_1);
    try {
        const std::pair<QComboBox *, const char *> lists[] = {
            {cboAnrede, "SELECT Anrede FROM Lieferanten GROUP BY Anrede ORDER BY Anrede ASC;"},
            {cboLand, "SELECT Land FROM Lieferanten GROUP BY Land ORDER BY Land ASC;"}};
        for (const auto &[box, sql] : lists) {
            auto *intelli = new CIntelliCombo(this);
            intelli->setCombo(box);
            intelli->setEnabled(true);
            m_intelli << intelli;
            vtr::db::Recordset rs = G().Datenbank->openRecordset(QString::fromLatin1(sql),
                                                                 vtr::db::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                const QVariant value = rs.value(0);
                if (!value.isNull() && !value.toString().trimmed().isEmpty())
                    box->addItem(value.toString());
            }
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        cmdOK->setEnabled(false);
    }
    for (const Binding &b : bindings()) {
        if (auto *line = qobject_cast<QLineEdit *>(b.control))
            line->setText(r.*b.field);
        else
            static_cast<QComboBox *>(b.control)->setEditText(r.*b.field);
    }
}

void frmLieferantDetail::cmdOK_Click()
{
    LieferantRecordType &r = G().LieferantRecord;
    try {
        const struct {
            QWidget *control;
            const char *text;
        } required[] = {{txtKundenNummer, "Sie müssen eine Kundennummer eingeben."},
                        {cboAnrede, "Sie müssen eine Anrede für den Lieferant eingeben."},
                        {txtName_1, "Sie müssen ein Namen für den Lieferant eingeben."}};
        for (const auto &c : required)
            if (textOf(c.control).trimmed().isEmpty()) {
                r.OK = 0;
                vtr::ui::msgBox(QString::fromUtf8(c.text), vtr::ui::Buttons::OK, vtr::ui::Icon::Information, Title, 1,
                                this);
                c.control->setFocus();
                return;
            }
        for (const Binding &b : bindings())
            r.*b.field = textOf(b.control).trimmed();
        r.Anrede = r.Anrede.left(30);
        r.Land = r.Land.left(100);
        r.OK = 1;
        accept();
    } catch (const std::exception &e) {
        r.OK = 0;
        ShowErrorMessage(this, e, objectName());
    }
}

void frmLieferantDetail::cmdCancel_Click()
{
    G().LieferantRecord.OK = 0;
    reject();
}

bool frmLieferantDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            SelectAllText(w);
    } else if (event->type() == QEvent::KeyPress && watched == txtPLZ) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (key->key() != Qt::Key_Backspace && text.size() == 1 && text.at(0).isPrint()
            && !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowLieferantDetail(QWidget *owner)
{
    frmLieferantDetail dialog(owner);
    vtr::ui::runModal(dialog);
    return G().LieferantRecord.OK != 0;
}

void SetLieferantColumns(vtr::db::Recordset &rs, const LieferantRecordType &r)
{
    const std::pair<const char *, const QString *> columns[] = {
        {"KundenNummer", &r.KundenNummer}, {"Anrede", &r.Anrede}, {"Name_1", &r.Name_1},   {"Name_2", &r.Name_2},
        {"Strasse", &r.Strasse},           {"PLZ", &r.PLZ},       {"Ort", &r.Ort},         {"Telefon", &r.Telefon},
        {"Telefax", &r.Telefax},           {"EMail", &r.EMail},   {"Internet", &r.Internet}, {"Land", &r.Land},
        {"Bank", &r.Bank},                 {"BLZ", &r.BLZ},       {"Konto", &r.Konto}};
    for (const auto &[column, value] : columns)
        rs.setValue(QString::fromLatin1(column), *value);
}

qint32 AddLieferantRow(vtr::db::Database &db, const LieferantRecordType &r)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("Lieferanten"), vtr::db::RecordsetType::Dynaset);
    rs.addNew();
    const qint32 id = rs.value(QStringLiteral("LieferantID")).toInt();
    SetLieferantColumns(rs, r);
    rs.update();
    return id;
}
