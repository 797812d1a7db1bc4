#pragma once
// Set-up of the report window tests: the shell fixture's fresh shop database
// in a temporary folder that is program and data folder at once, the
// system's sale-price format, and a recorder in place of the desktop's
// "open".
#include "platform/shell/DesktopOpen.h"
#include "ShellFixture.h"

#include "app/shell/frmBerichte.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/text/Codec.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

namespace shelltest {

class BerichteFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        enterBackOffice();
        G().DecimalStellen = 2;
        G().VKPreisFormat = QStringLiteral("###0.00");
    }
    void TearDown() override
    {
        delete frmBerichte::Instance();
        ShellFixture::TearDown();
    }

    // A query file in the data folder, written as given (bytes).
    void writeQuery(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(vtr::test::writeFileBytes(G().DBPfad + name, bytes));
    }
    QByteArray fileBytes(const QString &name) { return vtr::test::readFileBytes(G().DBPfad + name); }

    void addArtikel(vtr::db::Database &into, const QString &nummer, const QString &name, double preis)
    {
        into.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, VKPreis) VALUES (?, ?, ?);"),
                     {nummer, name, preis}, vtr::db::ExecuteMode::FailOnError);
    }

    // The parameter dialog answers every question with these values, in turn;
    // an empty optional presses Cancel.
    void answerDialogs(vtr::ui::ModalScriptGuard &guard, std::vector<std::optional<QString>> values)
    {
        auto queue = std::make_shared<std::vector<std::optional<QString>>>(std::move(values));
        guard.on(QStringLiteral("frmBerichteDLG"), [this, queue](QDialog &d) {
            modes << G().BerichteDialogRecord.Modus;
            std::optional<QString> v = queue->empty() ? std::optional<QString>() : queue->front();
            if (!queue->empty())
                queue->erase(queue->begin());
            if (!v) {
                d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                return;
            }
            d.findChild<QLineEdit *>(QStringLiteral("txtWert"))->setText(*v);
            d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
    }

    QList<int> modes;
};

} // namespace shelltest
