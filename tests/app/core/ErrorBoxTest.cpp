#include "app/core/ErrorBox.h"

#include "platform/base/AppError.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The till's box: an AppError shows its own number and source, any other
// exception error 0 of the given source; always the stop icon, OK and the
// title of unexpected errors.
TEST(ShowTillErrorMessage, AppErrorKeepsItsNumberAnythingElseIsErrorZeroOfTheSource)
{
    struct Case {
        const std::exception &error;
        const char *module;
        const char *lastLine;
    };
    const vtr::AppError app(vtr::err::TypeMismatch, QStringLiteral("KassenLade"), QStringLiteral("Typen unverträglich"));
    const std::runtime_error other("Gerät antwortet nicht");
    const Case cases[] = {
        {app, "im Modul KassenLade ein", "\r\n\r\n13 - Typen unverträglich"},
        {other, "im Modul frmKasse ein", "\r\n\r\n0 - Gerät antwortet nicht"},
    };
    for (const Case &c : cases) {
        vtr::ui::ScriptedUiGuard ui;
        ShowTillErrorMessage(nullptr, c.error, QStringLiteral("frmKasse"));
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        const vtr::ui::ScriptedUi::Message &m = ui.ui().messages[0];
        EXPECT_EQ(m.title, "Unerwarteter Fehler...");
        EXPECT_EQ(m.icon, vtr::ui::Icon::Critical);
        EXPECT_EQ(m.buttons, vtr::ui::Buttons::OK);
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.module))) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QString::fromUtf8(c.lastLine))) << m.text.toStdString();
    }
}

} // namespace
