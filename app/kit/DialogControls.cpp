/*
 * Builds the controls of dialogs in one common manner: the makers create a child of the given
 * parent and set its object name, so Qt deletes it with the parent and it can be found by that
 * name. A dialog grows from top to bottom: AddDialogHeader installs the layout with the header
 * pane, the caller adds its body to the returned layout, and AddDialogFoot appends the button row
 * last. MakeAmountField changes a field that already exists by attaching an event filter to it,
 * and AddChoices turns a query into a list of values that its second overload shows.
 */
#include "app/kit/DialogControls.h"

#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

QVBoxLayout *AddDialogHeader(QDialog *dialog, const QString &title, const QString &description, WizardPane **pane)
{
    // Constructing the layout with the dialog also installs it there, so the dialog must not have
    // a layout of its own yet.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, twips(120));
    auto *wizPane = new WizardPane(dialog);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(title);
    wizPane->setHeaderDescription(description);
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);
    *pane = wizPane;
    return layout;
}

QLineEdit *makeField(QWidget *parent, const char *name, int maxLength, bool right)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    if (right)
        f->setAlignment(Qt::AlignRight);
    return f;
}

namespace {

// The key filter of an amount field.
class AmountKeyFilter : public QObject {
public:
    AmountKeyFilter(QWidget *field, AmountKeys keys) : QObject(field), m_keys(keys) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_keys == AmountKeys::Any)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts (Ctrl+A, Ctrl+C, an access key) and keys that type
        // nothing (Backspace, arrows, Tab, Enter) are the field's or the
        // dialog's.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty() || (text.size() == 1 && !text.at(0).isPrint()))
            return false;
        // The dot is swallowed and a comma inserted at the cursor, replacing any selected text:
        // "12" and "." give "12,". insert() changes the text directly, so the comma does not come
        // back through this filter. An editable list is watched itself, hence the step to its line
        // edit.
        if (text == QLatin1String(".")) {
            QLineEdit *line = qobject_cast<QLineEdit *>(watched);
            if (auto *box = qobject_cast<QComboBox *>(watched))
                line = box->lineEdit();
            if (line)
                line->insert(QStringLiteral(","));
            return true;
        }
        // Each character is judged by itself, not the number it leads to. Returning true ends the
        // event, so one refused character drops the whole key press.
        for (const QChar c : text) {
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!digit && c != QLatin1Char(',') && !(m_keys == AmountKeys::Signed && c == QLatin1Char('-')))
                return true;
        }
        return false;
    }

private:
    AmountKeys m_keys;
};

} // namespace

// The filter is a child of the field and goes with it. With AmountKeys::Any none is attached, but
// the property is set all the same, so it marks these fields too.
void MakeAmountField(QWidget *field, AmountKeys keys)
{
    SelectAllOnFocus(field);
    if (keys != AmountKeys::Any)
        field->installEventFilter(new AmountKeyFilter(field, keys));
    field->setProperty(kAmountFieldProperty, true);
}

QComboBox *makeEditableList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox *makeBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button inside a QDialog is auto-default from the start, and Enter would press it
    // whenever it has the focus.
    b->setAutoDefault(false);
    return b;
}

// Reads the whole column before the list is touched, so an exception while reading leaves the list
// as it was.
void AddChoices(QComboBox *box, vtr::db::Database &db, const QString &sql, const QString &format)
{
    QVariantList values;
    for (vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
        values << rs.value(0);
    AddChoices(box, values, format);
}

// Appends to the entries already there and keeps duplicates. Trimming serves only the test for
// blank values: " 7 " is added with its spaces when no format is given.
void AddChoices(QComboBox *box, const QVariantList &values, const QString &format)
{
    for (const QVariant &v : values)
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            box->addItem(format.isEmpty() ? v.toString() : vtr::text::vbFormat(v, format));
}

void AddDialogFoot(QVBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(twips(240), 0, twips(240), 0);
    // The stretch comes first and takes the spare width, which pushes the buttons to the right.
    foot->addStretch();
    for (QPushButton *b : buttons)
        foot->addWidget(b);
    layout->addLayout(foot);
}
