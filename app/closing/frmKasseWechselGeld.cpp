#include "app/closing/frmKasseWechselGeld.h"
#include "app/kit/DialogControls.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

QPushButton *taste(QWidget *parent, const QString &name, const QString &caption, const QRect &where)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(where);
    b->setFocusPolicy(Qt::NoFocus); // the entry field keeps the focus
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmKasseWechselGeld::frmKasseWechselGeld(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKasseWechselGeld"));
    setWindowTitle(QStringLiteral("Wechselgeld"));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Wechselgeld..."),
        QStringLiteral("Bitte geben Sie das Wechselgeld ein, welches sich in der Kasse befindet..."));
    wizPane->setMinimumSize(twips(4185), twips(4800));

    txtInput = new QLineEdit(wizPane);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setGeometry(twipsRect(510, 1050, 3165, 360));
    txtInput->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = txtInput->font();
    bold.setBold(true);
    txtInput->setFont(bold);
    txtInput->installEventFilter(this);
    MakeAmountField(txtInput, AmountKeys::Any); // keys filtered by the dialog

    // Three columns by four rows: 7 8 9 / 4 5 6 / 1 2 3 / 0 , C.
    const int links[3] = {510, 1590, 2670};
    const int oben[4] = {1530, 2100, 2670, 3240};
    for (int n = 0; n < 10; ++n) {
        const QRect where = n == 0 ? twipsRect(links[0], oben[3], 990, 510)
                                   : twipsRect(links[(n - 1) % 3], oben[2 - (n - 1) / 3], 990, 510);
        cmdNumber[n] = taste(wizPane, QStringLiteral("cmdNumber"), QString::number(n), where);
        connect(cmdNumber[n], &QPushButton::clicked, this, [this, n] { cmdNumber_Click(n); });
    }
    cmdDecimal = taste(wizPane, QStringLiteral("cmdDecimal"), QStringLiteral(","), twipsRect(1590, 3240, 990, 510));
    cmdClear = taste(wizPane, QStringLiteral("cmdClear"), QStringLiteral("C"), twipsRect(2670, 3240, 990, 510));
    Frame1 = new QFrame(wizPane);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twipsRect(0, 3930, 4185, 30));
    cmdOK = taste(wizPane, QStringLiteral("cmdOK"), QStringLiteral("&OK"), twipsRect(2430, 4080, 1245, 510));
    connect(cmdDecimal, &QPushButton::clicked, this, [this] { cmdDecimal_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    try {
        QList<QPushButton *> keys(cmdNumber.begin(), cmdNumber.end());
        keys << cmdOK << cmdClear << cmdDecimal;
        ColourTillDialog(wizPane, {txtInput}, keys);
        txtInput->setText(QStringLiteral("0,00"));
        SelectAllText(txtInput);
        QCoreApplication::processEvents();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseWechselGeld::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtInput->setFocus(Qt::OtherFocusReason);
}

void frmKasseWechselGeld::cmdNumber_Click(int Index)
{
    txtInput->insert(QString::number(Index));
}

void frmKasseWechselGeld::cmdDecimal_Click()
{
    if (!txtInput->text().contains(QLatin1Char(',')))
        txtInput->insert(QStringLiteral(","));
}

void frmKasseWechselGeld::cmdClear_Click()
{
    txtInput->clear();
}

void frmKasseWechselGeld::cmdOK_Click()
{
    try {
        const std::optional<vtr::Currency> betrag = PadAmount(txtInput->text());
        if (!betrag) {
            ShowNotice(this, QStringLiteral("Bitte geben Sie ein gültigen Wechselgeld ein."));
            SelectAllText(txtInput);
            txtInput->setFocus(Qt::OtherFocusReason);
            return;
        }
        G().Wechselgeld = *betrag;
        accept();
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmKasseWechselGeld::keyPressEvent(QKeyEvent *event)
{
    // No cancel button: Escape closes nothing.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool frmKasseWechselGeld::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtInput && event->type() == QEvent::FocusOut && isVisible()) {
        QTimer::singleShot(0, txtInput, [this] { txtInput->setFocus(Qt::OtherFocusReason); });
    }
    return QDialog::eventFilter(watched, event);
}
