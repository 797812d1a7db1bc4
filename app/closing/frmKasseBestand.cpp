#include "app/closing/frmKasseBestand.h"
#include "app/core/PrintedSums.h"
#include "app/kit/DialogControls.h"

#include <algorithm>

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

struct Stueckelung {
    const char *name;
    const char *caption;
    double wert;
};

// Summing order; the cent coins are the floating-point face values the
// total has always been computed with, so each step rounds back to money.
const Stueckelung Stueckelungen[frmKasseBestand::Anzahl] = {
    {"txt1Cent", "1 Cent", 0.01},     {"txt2Cent", "2 Cent", 0.02},     {"txt5Cent", "5 Cent", 0.05},
    {"txt10Cent", "10 Cent", 0.1},    {"txt20Cent", "20 Cent", 0.2},    {"txt50Cent", "50 Cent", 0.5},
    {"txt1Euro", "1 Euro", 1},        {"txt2Euro", "2 Euro", 2},        {"txt5Euro", "5 Euro", 5},
    {"txt10Euro", "10 Euro", 10},     {"txt20Euro", "20 Euro", 20},     {"txt50Euro", "50 Euro", 50},
    {"txt100Euro", "100 Euro", 100},  {"txt200Euro", "200 Euro", 200},  {"txt500Euro", "500 Euro", 500},
};

QLineEdit *zahlFeld(QWidget *parent, const QString &name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(12);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

frmKasseBestand::frmKasseBestand(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKasseBestand"));
    setWindowTitle(QStringLiteral("Kassenbestand"));
    using vtr::ui::twips;

    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < Anzahl; ++i) {
        const Stueckelung &s = Stueckelungen[i];
        QLineEdit *e = zahlFeld(this, QString::fromLatin1(s.name), QStringLiteral("0"));
        e->setValidator(digits);
        e->setMinimumWidth(twips(1500));
        auto *l = new QLabel(QString::fromLatin1(s.caption), this);
        l->setBuddy(e);
        // Cents in the left column, euros in the right one.
        const int row = i < 6 ? i : i - 6;
        const int col = i < 6 ? 0 : 2;
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        txtZaehlung[i] = e;
        MakeAmountField(e, AmountKeys::Any); // the validator takes digits only
        connect(e, &QLineEdit::textChanged, this, [this] { Summieren(); });
    }

    auto *summe = new QHBoxLayout;
    summe->addWidget(new QLabel(QStringLiteral("Gesamtsumme"), this));
    txtSumme = zahlFeld(this, QStringLiteral("txtSumme"), QStringLiteral("0,00 €"));
    summe->addWidget(txtSumme, 1);
    MakeAmountField(txtSumme, AmountKeys::Any); // checked as an amount on OK
    outer->addLayout(summe);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("Kasse a&brechnen"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false); // Enter presses no button
        b->setDefault(false);
        b->setMinimumSize(twips(1800), twips(405));
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    for (int i = 0; i + 1 < Anzahl; ++i)
        setTabOrder(txtZaehlung[i], txtZaehlung[i + 1]);
    setTabOrder(txtZaehlung[Anzahl - 1], txtSumme);
    setTabOrder(txtSumme, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);

    // The total box takes the configured symbol and decimals.
    txtSumme->setText(SummeText(vtr::Currency()));
}

QString frmKasseBestand::SummeText(vtr::Currency summe)
{
    // An amount: two decimals with RoundDecimal, else the price decimals.
    const int stellen = vtr::AmountDecimals(G().DecimalStellen, G().RoundDecimal);
    QString muster = QStringLiteral("0");
    if (stellen > 0)
        muster += QLatin1Char('.') + QString(stellen, QLatin1Char('0'));
    QString text = vtr::text::vbFormat(summe, muster);
    if (!G().WaehrungsSymbol.isEmpty())
        text += QLatin1Char(' ') + G().WaehrungsSymbol;
    return text;
}

std::optional<vtr::Currency> frmKasseBestand::SummeWert(const QString &text)
{
    QString t = text.trimmed();
    const QString symbol = G().WaehrungsSymbol;
    if (!symbol.isEmpty() && t.endsWith(symbol))
        t.chop(symbol.size());
    const std::optional<double> v = vtr::text::parseGermanNumber(t.trimmed());
    if (!v)
        return std::nullopt;
    return vtr::Currency::fromDouble(*v);
}

void frmKasseBestand::Summieren()
{
    try {
        vtr::Currency summe;
        for (int i = 0; i < Anzahl; ++i) {
            const QString t = txtZaehlung[i]->text().trimmed();
            const double anzahl = t.isEmpty() ? 0.0 : t.toDouble();
            summe = vtr::Currency::fromDouble(summe.toDouble() + Stueckelungen[i].wert * anzahl);
        }
        txtSumme->setText(SummeText(summe));
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseBestand::cmdOK_Click()
{
    try {
        const std::optional<vtr::Currency> summe = SummeWert(txtSumme->text());
        if (!summe)
            throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("frmKasseBestand"),
                                QStringLiteral("Typen unverträglich"));
        KassenZaehlungRecordType &r = G().KassenZaehlungRecord;
        r.Betrag = *summe;
        r.OK = 1;
        accept();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseBestand::cmdCancel_Click()
{
    KassenZaehlungRecordType &r = G().KassenZaehlungRecord;
    r.Betrag = vtr::Currency();
    r.OK = 0;
    reject();
}

void frmKasseBestand::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    // Enter presses no button here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
