/*
 * Runs the number pads of the till: a frameless dialog whose touch keys send key events to an
 * entry field, so touch and keyboard input pass the same filterKey rules. A subclass lets the
 * KeyPad constructor build the pane and keys and then calls addEntryField for the field they type
 * into; AmountPad does so and returns its result through two references. Confirm, Cancel and Clear
 * run inside guarded, which shows exceptions in an error box and selects the entry again. The free
 * functions read German number text into amounts and whole numbers, and colour, centre and build
 * till dialogs.
 */
#include "app/kit/KeyPad.h"
#include "app/core/PrintedSums.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/DialogControls.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QEvent>
#include <algorithm>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using vtr::ui::twips;

namespace {

// Qt numbers the keys of digits and ASCII punctuation by their character codes, which the last
// line relies on for everything not named above.
Qt::Key keyOf(QChar ch)
{
    if (ch.isDigit())
        return Qt::Key(Qt::Key_0 + ch.digitValue());
    if (ch == QLatin1Char(','))
        return Qt::Key_Comma;
    if (ch == QLatin1Char('-'))
        return Qt::Key_Minus;
    return Qt::Key(ch.unicode());
}

// The money type holds up to 922337203685477.5807; the whole units are the
// limit a double can tell apart safely.
constexpr double kMoneyLimit = 922337203685477.0;

} // namespace

// The colours are needed twice: as numbers for the pane and as names for the style sheets. Fields
// and key faces take the colour of the pane, while the header's colour returns as the border of
// the keys and as the face of a pressed key.
void ColourTillDialog(WizardPane *wizPane, const QList<QWidget *> &fields, const QList<QPushButton *> &keys)
{
    using vtr::controls::toQColor;
    const FarbenRecord &f = G().Farben;
    const QString pane = toQColor(quint32(f.PBC)).name();
    const QString band = toQColor(quint32(f.TBC)).name();
    const QString text = toQColor(quint32(f.FC)).name();
    wizPane->setBackColor(quint32(f.PBC));
    wizPane->setHeaderBackColor(quint32(f.TBC));
    wizPane->setForeColor(quint32(f.FC));
    for (QWidget *w : fields)
        w->setStyleSheet(QStringLiteral("background: %1;").arg(pane));
    for (QPushButton *k : keys) {
        k->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 3px; }"
                                        " QPushButton:pressed { background: %2; color: %3; }")
                             .arg(pane, band, text));
    }
}

namespace {

// Centres a dialog over the window it belongs to (the till), or the screen,
// when it is shown: only then has it its final size.
class CentreOnShow : public QObject {
public:
    // The dialog owns its filter, so the filter lasts exactly as long as the dialog and nobody has
    // to delete it.
    explicit CentreOnShow(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            centre(static_cast<QWidget *>(watched));
        return false;
    }
    static void centre(QWidget *dialog)
    {
        // The parent may be a widget deep inside the till, so its top-level window is what counts.
        // Without a visible one the area stays empty and the screen takes its place below.
        const QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        QRect area = over && over->isVisible() ? over->frameGeometry() : QRect();
        if (const QScreen *s = dialog->screen()) {
            const QRect screen = s->availableGeometry();
            if (area.isEmpty())
                area = screen;
            QRect r(QPoint(), dialog->frameGeometry().size());
            r.moveCenter(area.center());
            // Never beyond the screen's edges.
            r.moveLeft(std::clamp(r.left(), screen.left(), std::max(screen.left(), screen.right() - r.width())));
            // std::clamp needs an upper limit that is not below the lower one, and std::max sees
            // to that. On a screen from 0 to 1079 a dialog 1200 high would give the limit -121; it
            // becomes 0, and the dialog starts at the top edge.
            r.moveTop(std::clamp(r.top(), screen.top(), std::max(screen.top(), screen.bottom() - r.height())));
            dialog->move(r.topLeft());
        }
    }
};

} // namespace

// Places the dialog now and again at each later show. A caller already inside its showEvent, as
// KeyPad is, depends on the first step, because the new filter no longer sees the event in
// progress.
void CentreTillDialog(QWidget *dialog)
{
    CentreOnShow::centre(dialog);
    new CentreOnShow(dialog);
}

// The pane fills the whole dialog, and the caller lays out its controls on the pane itself.
// SetFixedSize ties the dialog to the size its content asks for, so the user can't resize it.
WizardPane *MakeTillDialogPane(QDialog *dialog, const QString &title, const QString &description)
{
    auto *outer = new QVBoxLayout(dialog);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *wizPane = new WizardPane(dialog);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(title);
    wizPane->setHeaderDescription(description);
    outer->addWidget(wizPane);
    return wizPane;
}

// Text that is no number gives nullopt, so the caller can word its own message; a number too large
// throws Overflow. The limit is tested before the conversion, and on the absolute value, so it
// holds for negative amounts too.
std::optional<vtr::Currency> PadAmount(const QString &text)
{
    const std::optional<double> v = vtr::text::parseGermanNumber(text);
    if (!v)
        return std::nullopt;
    if (std::fabs(*v) >= kMoneyLimit)
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("KeyPad"), QStringLiteral("Überlauf"));
    return vtr::Currency::fromDouble(*v);
}

// For callers that can't go on without a number: here unreadable text is an error as well.
// Overflow from PadAmount passes through.
vtr::Currency PadAmountOf(const QString &text)
{
    if (const auto amount = PadAmount(text))
        return *amount;
    throw vtr::AppError(vtr::err::TypeMismatch, QStringLiteral("KeyPad"), QStringLiteral("Typen unverträglich"));
}

// Rounds first and tests the range afterwards: "2,5" gives 2 and "3,5" gives 4, "32767,4" still
// fits as 32767, but "32767,5" becomes 32768 and throws Overflow.
std::optional<qint16> PadWholeNumber(const QString &text)
{
    const std::optional<double> v = vtr::text::parseGermanNumber(text);
    if (!v)
        return std::nullopt;
    const double whole = std::nearbyint(*v); // the default rounding mode: a half to the even number
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("KeyPad"), QStringLiteral("Überlauf"));
    return qint16(whole);
}

QString PadPresetText(vtr::Currency amount)
{
    return vtr::text::vbFormat(amount);
}

// The keys are connected before any entry field exists, which is why their handlers test m_field.
// Clear and Confirm are called from the click handlers only, when the subclass is fully
// constructed.
KeyPad::KeyPad(QWidget *parent, const QString &objectName, const QString &title,
               const QString &description, bool decimalKey, bool minusKey, const QString &enterName)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(objectName);
    setWindowTitle(title);

    wizPane = MakeTillDialogPane(this, title, description);
    auto *body = new QVBoxLayout(wizPane);
    // The top margin is 900 twips larger than the others, because the header belongs to the same
    // pane that carries this layout.
    body->setContentsMargins(twips(180), twips(900 + 180), twips(180), twips(180));
    body->setSpacing(twips(120));
    m_fieldGrid = new QGridLayout;
    body->addLayout(m_fieldGrid);
    m_keyGrid = new QGridLayout;
    m_keyGrid->setSpacing(twips(60));
    body->addLayout(m_keyGrid);

    // Digits in the usual block: 7 8 9 / 4 5 6 / 1 2 3 / 0, each two half rows high.
    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton *key = addKey(QStringLiteral("cmdNumber"), QString::number(digit));
        // All ten digit keys share one object name; the Index property tells them apart.
        key->setProperty("Index", digit);
        cmdNumber[size_t(digit)] = key;
        connect(key, &QPushButton::clicked, this, [this, digit] { sendKey(QChar(u'0' + digit)); });
        // For 7 this gives row 0 and column 0, for 3 row 4 and column 2. The 0 is placed after the
        // loop, since its width depends on the other keys of its row.
        if (digit > 0)
            m_keyGrid->addWidget(key, 2 * ((9 - digit) / 3), (digit - 1) % 3, 2, 1);
    }
    // The 0 fills what "," and "-" leave of three columns: one column with both keys, three with
    // neither.
    const int zeroSpan = 3 - (decimalKey ? 1 : 0) - (minusKey ? 1 : 0);
    m_keyGrid->addWidget(cmdNumber[0], 6, 0, 2, zeroSpan);
    // "," and "-" are typed only while the text holds none yet.
    int column = zeroSpan;
    const auto signKey = [&](const QString &name, QChar sign) {
        QPushButton *key = addKey(name, QString(sign));
        m_keyGrid->addWidget(key, 6, column++, 2, 1);
        // The handler copies the sign, because it runs long after this helper and its parameters
        // are gone.
        connect(key, &QPushButton::clicked, this, [this, sign] {
            if (m_field && !m_field->text().contains(sign))
                sendKey(sign);
        });
        return key;
    };
    if (decimalKey)
        cmdDecimal = signKey(QStringLiteral("cmdDecimal"), QLatin1Char(','));
    if (minusKey)
        cmdMinus = signKey(QStringLiteral("cmdMinus"), QLatin1Char('-'));
    cmdClear = addKey(QStringLiteral("cmdClear"), QStringLiteral("C"));
    m_keyGrid->addWidget(cmdClear, 0, 3, 2, 1);
    connect(cmdClear, &QPushButton::clicked, this, [this] { guarded([this] { Clear(); }); });
    m_enter = addKey(enterName, QStringLiteral("Enter"));
    // Enter takes the six half rows below the two of the C key, so the fourth column is as high as
    // the digit block.
    m_keyGrid->addWidget(m_enter, 2, 3, 6, 1);
    connect(m_enter, &QPushButton::clicked, this, [this] { guarded([this] { Confirm(); }); });
    for (int row = 0; row < 8; ++row)
        m_keyGrid->setRowMinimumHeight(row, twips(450));
}

QPushButton *KeyPad::addKey(const QString &objectName, const QString &caption)
{
    auto *key = new QPushButton(caption, this);
    key->setObjectName(objectName);
    // Touch keys never take the focus away from the entry field, and none is
    // the window's default button: Enter belongs to the field.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setDefault(false);
    key->setMinimumSize(twips(1140), twips(840));
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont font = key->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    key->setFont(font);
    return key;
}

// The field added last is the one the keys type into, under the rules given here. AmountKeys::Any
// matters: any other value would attach a second filter, which Qt would run before the pad's own
// because it was installed later, and m_rules would no longer decide alone. The focus proxy passes
// focus given to the dialog on to the field.
QLineEdit *KeyPad::addEntryField(const QString &objectName, KeyRules rules, int row, int column)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    QFont font = field->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    field->setFont(font);
    m_fieldGrid->addWidget(field, row, column);
    m_field = field;
    m_rules = rules;
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->installEventFilter(this);
    // Typed over as every amount field; the keys pass the pad's own rules.
    MakeAmountField(field, AmountKeys::Any);
    setFocusProxy(field);
    return field;
}

// Finds the keys by searching all descendants, so a button created after this call stays
// uncoloured.
void KeyPad::colourPad(const QList<QWidget *> &fields)
{
    ColourTillDialog(wizPane, fields, findChildren<QPushButton *>());
}

// The next key typed replaces the selected text, so a wrong entry need not be deleted first.
void KeyPad::selectEntry()
{
    if (!m_field)
        return;
    SelectAllText(m_field);
    m_field->setFocus(Qt::OtherFocusReason);
}

void KeyPad::refuseEntry(const QString &text)
{
    ShowNotice(this, text);
    selectEntry();
}

// Asks only above 9999: exactly 9999 passes without a question, as does any negative amount, while
// 9999,01 asks. Any answer but Yes empties the field and returns false, and the caller must then
// stop. The parts `what` and `verb` have to fit the German sentence around the amount.
bool KeyPad::confirmLargeAmount(vtr::Currency amount, const QString &what, const QString &verb)
{
    if (amount <= vtr::Currency::fromUnits(9999))
        return true;
    const QString text = QStringLiteral("Sind Sie sicher, dass Sie ") + what + QStringLiteral(" über ")
                         + vtr::text::vbFormat(amount, vtr::AmountTextPattern()) + QLatin1Char(' ')
                         + G().WaehrungsSymbol + QLatin1Char(' ') + verb + QStringLiteral(" möchten?");
    if (vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1,
                        this)
        == vtr::ui::Answer::Yes)
        return true;
    if (m_field)
        m_field->clear();
    selectEntry();
    return false;
}

// Keeps exceptions of a step from leaving an event handler, where Qt can't deal with them. A step
// that succeeds returns at once and leaves focus and selection alone, which matters when it has
// just closed the dialog.
void KeyPad::guarded(const std::function<void()> &step)
{
    try {
        step();
        return;
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, vtr::err::InvalidProcedureCall, objectName(), QString::fromUtf8(e.what()));
    }
    selectEntry(); // the entry, selected, can be typed again
}

void KeyPad::Clear()
{
    if (m_field)
        m_field->clear();
}

// Goes through the event filter like a stroke on the keyboard, so m_rules applies to the touch
// keys too. sendEvent returns only after delivery, so the events can live on the stack.
void KeyPad::sendKey(QChar ch)
{
    if (!m_field)
        return;
    QKeyEvent press(QEvent::KeyPress, keyOf(ch), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(m_field, &press);
    QKeyEvent release(QEvent::KeyRelease, keyOf(ch), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(m_field, &release);
}

// Types a character past filterKey: while m_passing is set, eventFilter lets the press through to
// the field. The flag is cleared right after, since the event has been handled by then.
void KeyPad::passKey(QChar ch)
{
    m_passing = true;
    QKeyEvent press(QEvent::KeyPress, keyOf(ch), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(m_field, &press);
    m_passing = false;
}

void KeyPad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreTillDialog(this);
    // With the entry selected from the start, the first digit typed replaces a preset amount.
    selectEntry();
}

// Handles keys that the entry field did not consume. Escape must not reach QDialog, which would
// reject the dialog without running the subclass's Cancel.
void KeyPad::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        guarded([this] { Cancel(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // no default button
    default:
        QDialog::keyPressEvent(event);
    }
}

bool KeyPad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && m_field) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The window sees the key first.
            if (key->key() == Qt::Key_Escape) {
                guarded([this] { Cancel(); });
                return true;
            }
            return !m_passing && filterKey(key);
        }
        if (event->type() == QEvent::FocusOut) {
            // The entry field takes the focus back whenever it is lost inside the program.
            // Switching to another window or opening a popup such as the context menu is exempt,
            // or the pad would fight them for the focus.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                QPointer<QLineEdit> field = m_field;
                // Waits until the current focus change is finished. The field may be deleted or
                // hidden by then, hence the QPointer and the test for visibility.
                QTimer::singleShot(0, this, [field] {
                    if (field && field->isVisible())
                        field->setFocus(Qt::OtherFocusReason);
                });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The key filter of the entry field; true when the key is consumed.
bool KeyPad::filterKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is consumed whatever Confirm does, so a refused entry leaves the dialog open and
        // Enter has no further effect.
        guarded([this] { Confirm(); });
        return true;
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    // Windows reports AltGr as Ctrl and Alt together. Such keys type characters, so they go on to
    // the rules below instead of counting as shortcuts.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        // Ctrl+V, Ctrl+X and the like are characters the filter drops, so
        // nothing reaches the field past it.
        return event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // caret keys and Delete are the field's own
    // One event can carry several characters; these are dropped as a whole rather than checked one
    // by one.
    if (text.size() != 1)
        return true;
    const QChar ch = text.at(0);
    // The explicit range admits only 0 to 9; QChar::isDigit would also accept the digits of other
    // scripts.
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
        return false;
    if (ch == QLatin1Char(',') && m_rules.comma)
        return false;
    if (ch == QLatin1Char('-') && m_rules.minus)
        return false;
    // The comma is typed in place of the dot, and the dot itself is then consumed by the last line
    // like every other character not admitted above: "12." shows as "12,".
    if (ch == QLatin1Char('.') && m_rules.dotToComma)
        passKey(QLatin1Char(','));
    return true;
}

// `ok` and `amount` are kept as references, so the caller's variables must outlive the dialog.
// `ok` starts at 0 and becomes 1 only in Confirm; `amount` supplies the preset and stays unchanged
// until then. `minusKey` decides only about the touch key, since the field's rules admit a typed
// "-" either way.
AmountPad::AmountPad(QWidget *parent, const QString &objectName, const QString &title,
                     const QString &description, bool minusKey, qint32 &ok, vtr::Currency &amount)
    : KeyPad(parent, objectName, title, description, true, minusKey, QStringLiteral("cmdEnter")), m_ok(ok),
      m_amount(amount)
{
    cmdEnter = enterKey();
    txtInput = addEntryField(QStringLiteral("txtInput"), {.comma = true, .minus = true, .dotToComma = true});
    m_ok = 0;
    // An error while colouring or presetting is shown here instead of leaving the constructor, so
    // the caller still gets a usable pad.
    guarded([this] {
        colourPad({txtInput});
        txtInput->setText(PadPresetText(m_amount));
    });
}

// Accepts every amount; a subclass overrides it to refuse some. Confirm just returns on false and
// leaves the pad open, so the override has to tell the user why.
bool AmountPad::Check(vtr::Currency)
{
    return true;
}

// An empty entry counts as cancelling. Text that is no number is refused with a notice, and an
// amount too large throws out of PadAmount into guarded; the pad stays open in both cases. Only an
// amount that Check accepts is stored: "12,50" sets the caller's amount to 12.50 and `ok` to 1
// before accept() closes the pad.
void AmountPad::Confirm()
{
    const QString text = txtInput->text().trimmed();
    if (text.isEmpty()) {
        Cancel();
        return;
    }
    const std::optional<vtr::Currency> entered = PadAmount(text);
    if (!entered) {
        m_ok = 0;
        refuseEntry(QStringLiteral("Bitte geben Sie ein gültigen Verkaufspreis für diesen Artikel ein."));
        return;
    }
    if (!Check(*entered))
        return;
    m_amount = *entered;
    m_ok = 1;
    accept();
}

// The amount is left as the caller passed it, so `ok` alone tells a cancelled pad from a confirmed
// one.
void AmountPad::Cancel()
{
    m_ok = 0;
    reject();
}

// Placed by a fixed rectangle in the parent's coordinates, so the parent must not manage it in a
// layout, which would move it again.
QComboBox *MakeTillEditableList(QWidget *parent, const char *name, const QRect &at)
{
    QComboBox *c = makeEditableList(parent, name);
    c->setGeometry(at);
    return c;
}

// As with the list above, the rectangle counts from the parent's top left corner; text that needs
// more room does not enlarge it.
QLabel *MakeTillLabel(QWidget *parent, const QString &text, const QRect &at)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

