#include "app/till/dialogs/frmKasseSNAngabe.h"

#include "app/articles/SerienNummerStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/sale/OpenOrder.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const QString Invalid = QStringLiteral("Seriennummer ungülig!");

} // namespace

frmKasseSNAngabe::frmKasseSNAngabe(QWidget *parent)
    : KeyPad(parent, QStringLiteral("frmKasseSNAngabe"), QStringLiteral("Serien- Vertragsnummer..."),
             QStringLiteral("Bitte geben Sie die Serien- bzw. Vertragsnummer für diesen Artikel ein."), false, false,
             QStringLiteral("cmdEnter"))
{
    cmdEnter = enterKey();
    cboSN = new QComboBox(this);
    cboSN->setObjectName(QStringLiteral("cboSN"));
    cboSN->setEditable(true);
    cboSN->setInsertPolicy(QComboBox::NoInsert);
    cboSN->setCompleter(nullptr);
    QFont font = cboSN->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    cboSN->setFont(font);
    cboSN->setMinimumWidth(twipsWidth());
    fieldGrid()->addWidget(cboSN, 0, 0);
    setFocusProxy(cboSN);
    cboSN->installEventFilter(this);
    cboSN->lineEdit()->installEventFilter(this);
    // The digit keys of the base type into its own entry field, which this
    // pad has none of: here they type into the list field.
    for (int digit = 0; digit <= 9; ++digit)
        connect(cmdNumber[size_t(digit)], &QPushButton::clicked, this, [this, digit] { typeKey(QChar(u'0' + digit)); });

    GlobalData &g = G();
    g.ArtikelRecord.OK = 0;
    guarded([this, &g] {
        colourPad({cboSN});
        m_numbers = ReadSerienNummern(*g.Datenbank, g.ArtikelRecord.Nummer);
        for (const SerienNummerRow &row : m_numbers)
            if (row.rechnungID.value_or(0) == 0)
                cboSN->addItem(row.snNummer);
        cboSN->setEditText(g.ArtikelRecord.SNNummer);
    });
}

int frmKasseSNAngabe::twipsWidth() const
{
    return cmdNumber[1]->minimumWidth() * 4;
}

void frmKasseSNAngabe::typeKey(QChar ch)
{
    QLineEdit *field = cboSN->lineEdit();
    QKeyEvent press(QEvent::KeyPress, Qt::Key(Qt::Key_0 + ch.digitValue()), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key(Qt::Key_0 + ch.digitValue()), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &release);
}

void frmKasseSNAngabe::focusField()
{
    cboSN->setFocus(Qt::OtherFocusReason);
    caretToEnd();
}

void frmKasseSNAngabe::showEvent(QShowEvent *event)
{
    KeyPad::showEvent(event);
    focusField();
}

bool frmKasseSNAngabe::eventFilter(QObject *watched, QEvent *event)
{
    // Keys reach the list field (the focus widget) or, typed by the pad's
    // keys, its text part; the list field hands its keys on to the text part
    // without a second look by this filter.
    if ((watched == cboSN || watched == cboSN->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            guarded([this] { Cancel(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { Confirm(); });
            return true;
        }
        return false; // every other key is the field's: letters and signs are allowed
    }
    // The list field takes the focus for its text part.
    if (watched == cboSN && event->type() == QEvent::FocusIn) {
        // After the field's own handling of the focus, which may select.
        QTimer::singleShot(0, this, [this] { caretToEnd(); });
    } else if (watched == cboSN && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            QPointer<QComboBox> field = cboSN;
            QTimer::singleShot(0, this, [field] {
                if (field && field->isVisible())
                    field->setFocus(Qt::OtherFocusReason);
            });
        }
    }
    return KeyPad::eventFilter(watched, event);
}

void frmKasseSNAngabe::caretToEnd()
{
    cboSN->lineEdit()->deselect();
    cboSN->lineEdit()->end(false);
}

void frmKasseSNAngabe::refuse(const QString &reason)
{
    G().ArtikelRecord.OK = 0;
    vtr::ui::msgBox(Invalid + QStringLiteral("\r\n\r\n") + reason, vtr::ui::Buttons::OK, vtr::ui::Icon::Critical,
                    SystemMessageTitle, 1, this);
    cboSN->setEditText(QString());
    focusField();
}

void frmKasseSNAngabe::Confirm()
{
    GlobalData &g = G();
    ArtikelRecordType &a = g.ArtikelRecord;
    const QString n = cboSN->currentText().trimmed();
    if (n.isEmpty()) {
        Cancel();
        return;
    }
    // The first row of that number, compared as the database compares text:
    // without regard to case.
    const auto found = std::find_if(m_numbers.begin(), m_numbers.end(), [&n](const SerienNummerRow &row) {
        return row.snNummer.compare(n, Qt::CaseInsensitive) == 0;
    });
    if (found != m_numbers.end()) {
        const qint64 rechnung = found->rechnungID.value_or(0);
        if (rechnung > 0) {
            refuse(QStringLiteral("Diese Serien- Vertragsnummer wurde bereits am ")
                   + found->vkDatum + QLatin1Char(' ') + QStringLiteral("mit der Beleg-Nr. ")
                   + QString::number(rechnung) + QStringLiteral(" verkauft."));
            return;
        }
        // This till's open order is the one written with its computer name.
        if (OrderHoldsSerialNumber(*g.Datenbank, g.SitzungRecord.Maschine, n)) {
            refuse(QStringLiteral("Diese Serien- Vertragsnummer ist bereits auf der aktiven Bestellung vorhanden."));
            return;
        }
    } else {
        const QString ekDatum = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        AddSerienNummer(*g.Datenbank, a.Nummer, n, ekDatum);
        m_numbers.push_back({a.Nummer, n, 0, QString(), ekDatum});
    }
    a.SNNummer = n;
    a.OK = 1;
    if (const QScreen *s = screen())
        QCursor::setPos(s->geometry().bottomRight());
    accept();
}

void frmKasseSNAngabe::Cancel()
{
    G().ArtikelRecord.OK = 0;
    reject();
}

void frmKasseSNAngabe::Clear()
{
    cboSN->setEditText(QString());
}
