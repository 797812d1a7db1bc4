// The till window at its first size shows every text whole: the order
// list's column headers, the function and number keys, the totals.
#include "TillFixture.h"

#include "app/till/window/frmKasse.h"

#include <QTreeWidget>

class frmKasseTextFit : public TillFixture {};

TEST_F(frmKasseTextFit, EveryTextHasItsRoomAtTheFirstSize)
{
    addArtikel(QStringLiteral("4711"), QStringLiteral("Mineralwasser still"), 0.99);
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    bookAtTill(kasse, QStringLiteral("4711"), 0.99, 12);
    kasse.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(vtr::test::clippedTexts(kasse).isEmpty()) << vtr::test::clippedTexts(kasse).join(QLatin1Char('\n')).toStdString();
}
