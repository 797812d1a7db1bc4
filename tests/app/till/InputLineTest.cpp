#include "TillFixture.h"

#include "app/till/window/InputLine.h"
#include "app/till/window/frmKasse.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kNotLowered = QStringLiteral("Die Anzahl konnte nicht veringert werden, da nur %1 Aritkel gebucht sind.");

// The input line with its neighbours, without the till window: the order
// list holds this till's positions, the recordset follows its selection.
class ListTill : public InputLineTill {
public:
    explicit ListTill(QTreeWidget *list) : m_list(list) {}

    int enters = 0;
    int positionInfos = 0;
    int sums = 0;

    void Enter() override { ++enters; }
    std::optional<OpenOrderRow> currentPosition() override
    {
        return ReadPosition(*G().Datenbank, CSystem().ComputerName(),
                            m_list->currentItem()->data(0, Qt::UserRole).toInt());
    }
    void ShowPositionInfo(QTreeWidgetItem *) override { ++positionInfos; }
    void UpdateSumme() override { ++sums; }
    QWidget *owner() const override { return nullptr; }

private:
    QTreeWidget *m_list;
};

} // namespace

class InputLineTest : public TillFixture {
protected:
    // The till window loaded, shown and active, its input line focused.
    static void openAtInputLine(frmKasse &kasse)
    {
        ASSERT_TRUE(kasse.Form_Load());
        kasse.show();
        kasse.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&kasse));
        kasse.FocusInput();
    }

    void SetUp() override
    {
        TillFixture::SetUp();
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(txtMal), static_cast<QWidget *>(txtInput),
                           static_cast<QWidget *>(list)})
            layout->addWidget(w);
        list->setColumnCount(6);
        line = new InputLine(txtInput, txtMal, list, till, &window);
    }

    // A position of the open order and its line in the list, selected.
    void position(const QString &nummer, double count, double charged)
    {
        addBestellung(maschine, nummer, nummer, count, charged);
        auto *item = new QTreeWidgetItem(list);
        item->setData(0, Qt::UserRole, db().scalar(QStringLiteral("SELECT MAX(ID) FROM Bestellung")));
        item->setText(0, nummer);
        list->setCurrentItem(item);
    }
    double count()
    {
        return db().scalar(QStringLiteral("SELECT Buchungs_Menge FROM Bestellung WHERE ID = ?"),
                           {list->currentItem()->data(0, Qt::UserRole)})
            .toDouble();
    }
    void type(const QString &keys)
    {
        for (const QChar ch : keys)
            QTest::keyClicks(txtInput, QString(ch));
    }

    QWidget window;
    QLineEdit *txtMal = new QLineEdit;
    QLineEdit *txtInput = new QLineEdit;
    QTreeWidget *list = new QTreeWidget;
    ListTill till{list};
    InputLine *line = nullptr;
};

// The quantity rules, typed key by key: what is left in the input line and
// the quantity field, the selected position's count and the message.
TEST_F(InputLineTest, RulesTable)
{
    struct Case {
        const char *typed;
        bool minusBuchung;
        bool voucher;
        double countBefore;
        const char *inputAfter;
        const char *malAfter;
        double countAfter;
        const char *message; // "" none; else the count shown
    };
    const std::vector<Case> cases{
        {"3*", false, false, 5, "", "3", 5, ""},
        {"*", false, false, 5, "", "", 5, ""},
        {"-2*", false, false, 5, "", "2", 5, ""},
        {"-2*", true, false, 5, "", "-2", 5, ""},
        {"+", false, false, 5, "", "", 6, ""},
        {"4+", false, false, 5, "", "", 9, ""},
        {"2,5+", false, false, 5, "", "", 7, ""},  // halves to even
        {"3,5+", false, false, 5, "", "", 9, ""},
        {"-2+", false, false, 5, "", "", 3, ""},   // lowering through "+" ...
        {"-5+", false, false, 5, "", "", 5, "5"},  // ... stops at 1 as "-" does
        {"ab+", false, false, 5, "", "", 5, ""},   // no number: quietly gone
        {"-", false, false, 5, "-", "", 5, ""},    // the start of a negative amount
        {"ab-", false, false, 5, "ab-", "", 5, ""},
        {"2-", false, false, 5, "", "", 3, ""},
        {"4-", false, false, 5, "", "", 1, ""},
        {"5-", false, false, 5, "", "", 5, "5"},
        {"7-", false, false, 5, "", "", 5, "5"},
        {"3+", false, true, 1, "", "", 1, ""},     // a voucher keeps its count
        {"3-", false, true, 5, "", "", 5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        G().MinusBuchung = c.minusBuchung;
        list->clear();
        txtMal->clear();
        ui.ui().messages.clear();
        position(c.voucher ? QStringLiteral("401-Gutschein") : QStringLiteral("4711"), c.countBefore, 2.5);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(txtInput->text(), c.inputAfter);
        EXPECT_EQ(txtMal->text(), c.malAfter);
        EXPECT_DOUBLE_EQ(count(), c.countAfter);
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(ui.ui().texts(), message.isEmpty() ? QStringList() : QStringList{kNotLowered.arg(message)});
        if (!message.isEmpty()) {
            EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
            EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
        }
        txtInput->clear();
    }
}

TEST_F(InputLineTest, CountChangeRewritesTheLineAndTheTotal)
{
    G().VKPreisFormat = QStringLiteral("###0.00");
    position(QStringLiteral("4711"), 2, 2.5);
    type(QStringLiteral("3+"));
    EXPECT_EQ(list->currentItem()->text(2), "5");
    EXPECT_EQ(list->currentItem()->text(5), "12,50");
    EXPECT_EQ(till.positionInfos, 1);
    EXPECT_EQ(till.sums, 1);

    // The pad's "+" raises by one and leaves the input line alone; it does
    // nothing on an empty list.
    txtInput->setText(QStringLiteral("12"));
    line->plusKey();
    EXPECT_DOUBLE_EQ(count(), 6);
    EXPECT_EQ(txtInput->text(), "12");

    // A voucher keeps its count with the pad's "+" too.
    position(QStringLiteral("401-Gutschein"), 1, 10);
    line->plusKey();
    EXPECT_DOUBLE_EQ(count(), 1);
    EXPECT_EQ(till.sums, 2);

    list->clear();
    line->plusKey();
    txtInput->clear();
    type(QStringLiteral("7+"));
    EXPECT_EQ(txtInput->text(), "");
    type(QStringLiteral("7-"));
    EXPECT_EQ(txtInput->text(), "7-");
    EXPECT_EQ(till.sums, 2);
}

TEST_F(InputLineTest, PadKeysAppendAtTheEnd)
{
    txtInput->setText(QStringLiteral("12"));
    txtInput->setCursorPosition(0);
    line->appendKey(u'3');
    line->appendKey(u',');
    line->appendKey(u',');
    EXPECT_EQ(txtInput->text(), "123,,");
    EXPECT_EQ(txtInput->cursorPosition(), 5);
    line->minusKey();
    EXPECT_EQ(txtInput->text(), "123,,-");
    txtMal->setText(QStringLiteral("4"));
    line->clearKey();
    EXPECT_EQ(txtInput->text(), "");
    EXPECT_EQ(txtMal->text(), "");
    line->appendKey(u'2');
    line->appendKey(u'*');
    EXPECT_EQ(txtMal->text(), "2");
}

TEST_F(InputLineTest, EnterArrowsAndFocus)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    txtInput->setFocus();
    type(QStringLiteral("4711"));
    QTest::keyClick(txtInput, Qt::Key_Return);
    QTest::keyClick(txtInput, Qt::Key_Enter);
    EXPECT_EQ(till.enters, 2);
    EXPECT_EQ(txtInput->text(), "4711"); // nothing inserted

    position(QStringLiteral("A"), 1, 1);
    position(QStringLiteral("B"), 1, 1);
    QTest::keyClick(txtInput, Qt::Key_Up);
    EXPECT_EQ(list->currentItem()->text(0), "A");
    QTest::keyClick(txtInput, Qt::Key_Up); // the first stays
    EXPECT_EQ(list->currentItem()->text(0), "A");
    QTest::keyClick(txtInput, Qt::Key_Down);
    QTest::keyClick(txtInput, Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(0), "B");
    EXPECT_EQ(till.positionInfos, 2);

    // Another control of the window takes the focus: the line takes it back.
    txtMal->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(txtInput->hasFocus());

    // Not while the quick keys have it; coming back, the "S" that Shift+S
    // typed is dropped.
    line->IsShortCutMode = true;
    txtInput->setText(QStringLiteral(" S"));
    txtMal->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(txtMal->hasFocus());
    txtInput->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(txtInput->text(), "");
    EXPECT_FALSE(line->IsShortCutMode);
}

// The till window: a quantity, an article number and the Enter key typed
// into its input line book the position; the line keeps the focus.
TEST_F(InputLineTest, TillWindowBooksFromItsInputLine)
{
    addArtikel(QStringLiteral("4711"), QStringLiteral("Kaffee"), 4.2);
    frmKasse kasse;
    ASSERT_NO_FATAL_FAILURE(openAtInputLine(kasse));
    QTest::keyClicks(kasse.txtInput, QStringLiteral("3"));
    QTest::keyClicks(kasse.txtInput, QStringLiteral("*"));
    EXPECT_EQ(kasse.txtMal->text(), "3");
    QTest::keyClicks(kasse.txtInput, QStringLiteral("4711"));
    QTest::keyClick(kasse.txtInput, Qt::Key_Return);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Buchungs_Menge FROM Bestellung")).toDouble(), 3);
    EXPECT_EQ(kasse.txtInput->text(), "");
    EXPECT_EQ(kasse.txtMal->text(), "");
    EXPECT_TRUE(kasse.txtInput->hasFocus());

    // The pad: 5 and "-" on the count of 3 is refused with the count shown.
    QTest::mouseClick(kasse.cmdNumber[5], Qt::LeftButton);
    QTest::mouseClick(kasse.cmdMinus, Qt::LeftButton);
    EXPECT_EQ(ui.ui().texts(), QStringList{kNotLowered.arg(3)});
    QTest::mouseClick(kasse.cmdPlus, Qt::LeftButton);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Buchungs_Menge FROM Bestellung")).toDouble(), 4);
    EXPECT_EQ(kasse.lvwBestellung->currentItem()->text(2), "4");
    EXPECT_TRUE(kasse.txtInput->hasFocus());
}

// Each booking typed at the till adds its line; the list, its selection and
// its total are what reading the whole order again shows, also when the
// order was changed behind the window between two bookings (a position
// gone, one added with no quantity), and after a count raised in place.
// The stock line shown is the one the position shows when selected again.
// On the file and on a server, where the press's reads after the booking
// come in the booking's own round trip.
using InputLineOn = vtr::test::OnBothBackends<InputLineTest>;
INSTANTIATE_TEST_SUITE_P(Backends, InputLineOn, ::testing::Bool(), vtr::test::BackendName);
TEST_P(InputLineOn, BookedLinesAreWhatTheWholeOrderReadAgainShows)
{
    addArtikel(QStringLiteral("4711"), QStringLiteral("Kaffee"), 4.2);
    addArtikel(QStringLiteral("4712"), QStringLiteral("Tee"), 2.99);
    addArtikel(QStringLiteral("4713"), QStringLiteral("Kakao"), 3.5);
    frmKasse kasse;
    ASSERT_NO_FATAL_FAILURE(openAtInputLine(kasse));
    const auto type = [&](const QString &keys) {
        QTest::keyClicks(kasse.txtInput, keys);
        QTest::keyClick(kasse.txtInput, Qt::Key_Return);
    };
    const auto shown = [&] {
        QStringList out;
        QTreeWidget *list = kasse.lvwBestellung;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            QString line = item->data(0, Qt::UserRole).toString();
            for (int c = 0; c < list->columnCount(); ++c)
                line += QLatin1Char('|') + item->text(c);
            out << line;
        }
        out << QStringLiteral("selected %1").arg(list->indexOfTopLevelItem(list->currentItem()));
        out << kasse.lblGesamt->text();
        return out;
    };
    const auto rebuilt = [&] {
        kasse.LoadBestellungen();
        return shown();
    };

    type(QStringLiteral("4711"));
    type(QStringLiteral("3*4712"));
    const QString stock = kasse.lblBestand->text();
    EXPECT_FALSE(stock.isEmpty());
    kasse.ShowPositionInfo(kasse.lvwBestellung->currentItem());
    EXPECT_EQ(kasse.lblBestand->text(), stock);
    type(QStringLiteral("4713"));
    QStringList booked = shown();
    EXPECT_EQ(booked.size(), 5);
    EXPECT_EQ(booked.last(), QStringLiteral("16,67"));
    EXPECT_EQ(booked, rebuilt());

    db().execute(QStringLiteral("DELETE FROM Bestellung WHERE ArtikelNummer = '4711'"));
    addBestellung(maschine, QStringLiteral("999"), QStringLiteral("Freier Betrag"), 1, 1.5);
    db().execute(QStringLiteral("UPDATE Bestellung SET Menge = Null WHERE ArtikelNummer = '999'"));
    type(QStringLiteral("4711"));
    booked = shown();
    EXPECT_EQ(booked.size(), 6);
    EXPECT_TRUE(booked[2].endsWith(QStringLiteral("|Freier Betrag|1| Stk|1,50|1,50"))) << booked[2].toStdString();
    EXPECT_EQ(booked, rebuilt());

    // The "+" key raises the selected line's count and line total in place:
    // the total follows, as read again.
    QTest::mouseClick(kasse.cmdPlus, Qt::LeftButton);
    booked = shown();
    EXPECT_EQ(booked.last(), QStringLiteral("22,37"));
    EXPECT_EQ(booked, rebuilt());
}
