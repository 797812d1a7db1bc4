// Every amount, price, percentage and quantity field of every window and
// dialog takes what is typed in place of what it shows: after a real click
// into it, and after the program moves the focus there, the first key typed
// (at once, with no event loop in between, as a scanner types) is its whole
// text. Fields a window shows only on a choice (an import's default values)
// are shown for the walk; fields a window keeps disabled until an article is
// found have tests of their own.
#include "EveryWindow.h"
#include "tests/app/ShopFixture.h"

#include "app/kit/DialogControls.h"
#include "components/wizard/sevText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

// The control a text part belongs to: a number box, an editable list, or the
// field itself.
QWidget *ownerOf(QLineEdit *e)
{
    QWidget *parent = e->parentWidget();
    if (qobject_cast<sevText *>(parent) || qobject_cast<QComboBox *>(parent))
        return parent;
    return e;
}

// Amount, price, percentage and quantity fields by their control names
// ("txtNewEKPreis", "cboSteuerSatz", "txt50Cent", a till pad's "txtInput").
bool isAmountField(QLineEdit *e)
{
    static const QRegularExpression amount(
        QStringLiteral("Preis|Betrag|Menge|Anzahl|Bestand|Prozent|Rabatt|Steuersatz|Aufschlag|Gegeben|Summe|"
                       "DecimalStellen|Cent$|Euro$|^txtInput$"),
        QRegularExpression::CaseInsensitiveOption);
    return amount.match(ownerOf(e)->objectName()).hasMatch();
}

void dropFocus()
{
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
}

// What the field holds after `arrive` gave it the focus and "7" was typed
// where the focus is.
QString typedAfter(QLineEdit *e, const std::function<void()> &arrive)
{
    dropFocus();
    arrive();
    QWidget *focus = QApplication::focusWidget();
    if (focus != e && focus != ownerOf(e))
        return QStringLiteral("(no focus)");
    QTest::keyClick(focus, Qt::Key_7);
    return e->text();
}

} // namespace

class AmountFieldWalk : public shoptest::BackOfficeFixture {};

TEST_F(AmountFieldWalk, EveryAmountFieldIsTypedOverAfterAClickOrAFocusMove)
{
    shoptest::EveryWindow every;
    QStringList report;
    int walked = 0;
    every.openEach([&](const char *name, QWidget &w) {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w, 1000)) {
            ADD_FAILURE() << name << " did not become the active window";
            return;
        }
        QSet<QLineEdit *> done;
        shoptest::EveryWindow::onEveryPage(w, [&] {
            for (QLineEdit *e : w.findChildren<QLineEdit *>()) {
                QWidget *owner = ownerOf(e);
                if (done.contains(e) || !isAmountField(e) || !owner->parentWidget()->isVisible())
                    continue;
                const bool shownForTheWalk = owner->isHidden();
                if (shownForTheWalk)
                    owner->show();
                if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !(e->focusPolicy() & Qt::ClickFocus)) {
                    if (shownForTheWalk)
                        owner->hide();
                    continue;
                }
                done.insert(e);
                ++walked;
                const QString where = QString::fromLatin1(name) + QStringLiteral(" / ") + owner->objectName();
                if (!e->property(kAmountFieldProperty).toBool() && !owner->property(kAmountFieldProperty).toBool())
                    report << where + QStringLiteral(": not made by MakeAmountField");
                const QString shown = e->text().isEmpty() ? QStringLiteral("1") : e->text();
                const struct {
                    const char *way;
                    std::function<void()> arrive;
                } ways[] = {
                    {"click", [e] { QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center()); }},
                    {"program", [owner, e] {
                         if (auto *box = qobject_cast<sevText *>(owner))
                             box->SetFocus();
                         else
                             (owner == e ? static_cast<QWidget *>(e) : owner)->setFocus(Qt::OtherFocusReason);
                     }},
                };
                for (const auto &way : ways) {
                    e->setText(shown);
                    const QString typed = typedAfter(e, way.arrive);
                    if (typed != QStringLiteral("7"))
                        report << where + QStringLiteral(" (") + QLatin1String(way.way) + QStringLiteral("): \"")
                                      + shown + QStringLiteral("\" became \"") + typed + QLatin1Char('"');
                }
                e->setText(shown);
                dropFocus();
                if (shownForTheWalk)
                    owner->hide();
            }
        });
    });
    // The walk reaches the fields of the article, goods purchase, import,
    // cash count, settings and till pad dialogs.
    EXPECT_GT(walked, 40);
    EXPECT_TRUE(report.isEmpty()) << report.join(QLatin1Char('\n')).toStdString();
}
