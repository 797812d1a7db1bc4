#include "platform/labels/Variables.h"

#include <gtest/gtest.h>

using namespace vtr::labels;

TEST(Variables, RedefinitionReplacesInPlaceAndBeginClears)
{
    VariableSet vars;
    vars.define("Barcode", "4006381333931", VariableType::Barcode);
    vars.define("Artikel-Nr", "A-1", VariableType::Text);
    vars.define("Barcode", "96385074", VariableType::Text);
    ASSERT_EQ(vars.all().size(), 2u);
    EXPECT_EQ(vars.all()[0].name, "Barcode");
    EXPECT_EQ(vars.all()[0].contents, "96385074");
    EXPECT_EQ(vars.all()[0].type, VariableType::Text);
    EXPECT_EQ(vars.find("barcode"), nullptr); // names compare exactly
    vars.clear();
    EXPECT_TRUE(vars.isEmpty());
    EXPECT_EQ(vars.contents("Barcode"), "");
}

TEST(Variables, TemplatesFillInNamesBracesAndUndefinedNames)
{
    VariableSet vars;
    vars.define("Artikel-Nr", "ABC-1", VariableType::Text);
    vars.define("Größe", "XL", VariableType::Text);
    vars.define("VKPreis1", "12,99", VariableType::Numeric);
    vars.define("Kunden Name", "Meier", VariableType::Text);
    const struct {
        const char *tmpl;
        const char *expected;
    } cases[] = {
        {"{Artikel-Nr}", "ABC-1"},
        {"Größe: {Größe}", "Größe: XL"},
        {"{VKPreis1} €", "12,99 €"},
        {"{Kunden Name}", "Meier"},
        {"{{Artikel-Nr}}", "{Artikel-Nr}"},
        {"{{{Artikel-Nr}}}", "{ABC-1}"},
        {"a}}b", "a}b"},
        {"[{Unbekannt}]", "[]"},
        {"{}", ""},
        {"offen {Artikel-Nr", "offen {Artikel-Nr"},
        {"einzeln } bleibt", "einzeln } bleibt"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandTemplate(QString::fromUtf8(c.tmpl), vars), QString::fromUtf8(c.expected)) << c.tmpl;
}
