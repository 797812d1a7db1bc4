#include "app/layouts/EtikettVorlagen.h"

#include "platform/labels/Project.h"
#include "platform/labels/Variables.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using vtr::labels::ObjectKind;
using vtr::labels::Project;
using vtr::labels::VariableSet;
using vtr::labels::VariableType;

// What a project's texts and barcodes show for the variables `vars`.
QStringList shown(const Project &p, const VariableSet &vars)
{
    QStringList out;
    for (const auto &o : p.objects) {
        if (o.kind == ObjectKind::Text)
            out << vtr::labels::expandTemplate(o.textTemplate, vars);
        else if (o.kind == ObjectKind::Barcode)
            out << QStringLiteral("Barcode:") + (vars.find(o.variable) ? vars.find(o.variable)->contents : QString());
    }
    return out;
}

TEST(EtikettVorlagen, ANewDataFolderGetsLabelsThatShowTheArticleAndTheCustomer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    // A card the owner already designed, saved in another letter case, stays.
    ASSERT_TRUE(vtr::test::writeFileBytes(folder + "kundenkarte.lbl",
                                          vtr::labels::ProjectFormat::serialize(Project{})));
    EXPECT_EQ(InstallEtikettVorlagen(folder), (QStringList{"Warenetikett.lbl", "Adressetikett.lbl"}));
    EXPECT_TRUE(InstallEtikettVorlagen(folder).isEmpty());
    EXPECT_TRUE(vtr::labels::ProjectFormat::read(folder + "kundenkarte.lbl").objects.empty());

    VariableSet article;
    article.define("Barcode", "4006381333931", VariableType::Barcode);
    article.define("Artikelname", "Apfelsaft naturtrüb", VariableType::Text);
    article.define("Einheit", "Liter", VariableType::Text);
    article.define("VKPreis1", "1,99", VariableType::Numeric);
    EXPECT_EQ(shown(vtr::labels::ProjectFormat::read(folder + "Warenetikett.lbl"), article),
              (QStringList{"Apfelsaft naturtrüb", "Preis je Liter", "1,99 €", "Barcode:4006381333931"}));

    VariableSet customer;
    customer.define("Anrede", "Frau", VariableType::Text);
    customer.define("Name_1", "Anna Berg", VariableType::Text);
    customer.define("Strasse", "Hauptstr. 1", VariableType::Text);
    customer.define("PLZ", "12345", VariableType::Text);
    customer.define("Ort", "Musterstadt", VariableType::Text);
    customer.define("Kunden-Nr", "10001", VariableType::Text);
    customer.define("Barcode", "10001", VariableType::Barcode);
    EXPECT_EQ(shown(vtr::labels::ProjectFormat::read(folder + "Adressetikett.lbl"), customer),
              (QStringList{"Frau", "Anna Berg", "", "Hauptstr. 1", "12345 Musterstadt"}));
    EXPECT_EQ(shown(StandardEtikett("KundenKarte.lbl"), customer),
              (QStringList{"Kundenkarte", "Anna Berg", "Kunden-Nr. 10001", "Barcode:10001"}));
}

} // namespace
