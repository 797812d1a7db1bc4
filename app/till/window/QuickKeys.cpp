/*
 * Puts the articles of a chosen group on twenty buttons and turns a press on one into a typed and
 * confirmed article number. The number travels as a property on the button: QuickKeyGruppeClick
 * writes it and QuickKeyArtikelClick reads it into the input field. SetupQuickKeys prepares the
 * buttons once and attaches a watch to the group buttons, which clears a lone "S" from the input
 * when the focus arrives there.
 */
#include "app/till/window/QuickKeys.h"

#include "app/articles/ShortCutStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/window/InputLine.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Writer and reader must use this same name; a button without the property yields an empty number.
const char *const TagProperty = "ArtikelNummer";

// Sends the focus arriving at a group button to its handler.
class GroupFocusWatch : public QObject {
public:
    GroupFocusWatch(QuickKeyTill &till, int index, QObject *parent) : QObject(parent), m_till(till), m_index(index) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            QuickKeyGruppeGotFocus(m_till, m_index);
        // The event is passed on, so the button still takes the focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    // Held by reference: the till has to outlive its group buttons, which own the watches.
    QuickKeyTill &m_till;
    int m_index;
};

} // namespace

void SetupQuickKeys(QuickKeyTill &till)
{
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = till.groupButton(i);
        b->setCheckable(true);
        // The pressed state is set by choosing a group, never by the click.
        b->setAutoExclusive(false);
        // Reached by Tab or setFocus but not by a click, so pressing a button with the mouse
        // leaves the focus in the input field.
        b->setFocusPolicy(Qt::TabFocus);
        // The button is the parent and deletes the watch. A second setup would add a second one.
        b->installEventFilter(new GroupFocusWatch(till, i, b));
    }
    for (int j = 0; j < 20; ++j)
        till.articleButton(j)->setFocusPolicy(Qt::TabFocus);
}

QString QuickKeyArtikelNummer(const QPushButton *button)
{
    return button->property(TagProperty).toString();
}

void QuickKeyGruppeClick(QuickKeyTill &till, int g)
{
    try {
        // Without auto-exclusion the buttons do not release each other, so all are released before
        // one is pressed.
        for (int i = 0; i < 5; ++i)
            till.groupButton(i)->setChecked(false);
        till.groupButton(g)->setChecked(true);
        till.setQuickKeyTitle(QStringLiteral("Schnellwahltasten - ") + till.groupButton(g)->text()
                              + QStringLiteral("..."));

        if (!G().Datenbank || !G().Datenbank->isOpen())
            throw vtr::AppError(91, QStringLiteral("frmKasse"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        for (const ShortCutRow &key : ReadShortCuts(*G().Datenbank, g)) {
            const int n = key.nummer;
            // There are buttons 0 to 19; a stored number 20 ends the loading with an error box,
            // and the keys set before it keep their new article.
            if (n < 0 || n > 19)
                throw vtr::AppError(340, QStringLiteral("frmKasse"),
                                    QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(n));
            QPushButton *b = till.articleButton(n);
            b->setText(key.name.value_or(QString()));
            b->setProperty(TagProperty, key.artikelNummer.value_or(QString()));
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(till.owner(), e, QStringLiteral("frmKasse"));
    }
}

void QuickKeyArtikelClick(QuickKeyTill &till, int j)
{
    till.inputField()->setText(QuickKeyArtikelNummer(till.articleButton(j)));
    // The focus returns to the input before Enter, so the till handles the number as if typed
    // there.
    till.FocusInput();
    till.Enter();
}

void QuickKeyGruppeGotFocus(QuickKeyTill &till, int)
{
    // Spaces around it are ignored: " S " is cleared, "S1" stays.
    if (till.inputField()->text().trimmed() == QLatin1String("S"))
        till.inputField()->clear();
}

void ToggleQuickKeyAccess(QuickKeyTill &till)
{
    InputLine &line = till.entryLine();
    if (!line.IsShortCutMode) {
        // Set before the focus moves, because the focus watch runs inside setFocus and the mode
        // already holds by then.
        line.IsShortCutMode = true;
        till.groupButton(0)->setFocus(Qt::TabFocusReason);
    } else {
        till.inputField()->setFocus(Qt::OtherFocusReason);
    }
}

std::vector<QuickKeyGroup> ReadQuickKeyGroups(vtr::db::Database &db)
{
    std::vector<QuickKeyGroup> rows;
    for (const ShortCutGroupRow &group : ReadShortCutGruppen(db))
        rows.push_back({group.gruppe, group.name.value_or(QString())});
    return rows;
}
