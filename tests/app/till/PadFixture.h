#pragma once
// Shared set-up of the pad tests: a fresh global data block with the price
// format and currency text of a shop, scripted message boxes, and a way to
// open a pad through the modal runner with a handler that drives it.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/core/Startup.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace padtest {

inline vtr::Currency money(double v)
{
    return vtr::Currency::fromDouble(v);
}

class PadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGlobalData();
        LoadColors(); // the built-in scheme
        G().VKPreisFormat = QStringLiteral("###0.00");
        G().WaehrungsSymbol = QStringLiteral("EUR");
        G().HalberSteuerSatz = 7;
        G().VollerSteuerSatz = 19;
        G().SitzungRecord.Maschine = QStringLiteral("KASSE1");
    }
    void TearDown() override
    {
        vtr::ui::clearModalHandlers();
        resetGlobalData();
    }

    // Opens `Pad` modally; `drive` works it while it is open. Returns the
    // dialog's result and whether the pad was still open when `drive` ended.
    template <class Pad>
    int openPad(const std::function<void(Pad &)> &drive, bool *leftOpen = nullptr)
    {
        Pad pad;
        vtr::ui::setModalHandler(pad.objectName(), [&](QDialog &d) {
            auto &p = static_cast<Pad &>(d);
            drive(p);
            if (leftOpen)
                *leftOpen = p.isVisible();
        });
        return vtr::ui::runModal(pad);
    }

    // Types on the keyboard into a field.
    static void type(QWidget *field, const QString &keys)
    {
        for (const QChar ch : keys) {
            if (ch == QLatin1Char('\b'))
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClicks(field, QString(ch));
        }
    }
    static void enter(QWidget *field) { QTest::keyClick(field, Qt::Key_Return); }
    static void escape(QWidget *field) { QTest::keyClick(field, Qt::Key_Escape); }
    static bool wholeTextSelected(const QLineEdit *field)
    {
        return field->selectedText() == field->text();
    }

    QStringList messages() { return ui.ui().texts(); }

    vtr::ui::ScriptedUiGuard ui;
};

} // namespace padtest
