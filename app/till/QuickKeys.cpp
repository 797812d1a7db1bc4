#include "app/till/QuickKeys.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/InputLine.h"
#include "app/till/frmKasse.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char *const TagProperty = "ArtikelNummer";

// Sends the focus arriving at a group button to its handler.
class GroupFocusWatch : public QObject {
public:
    GroupFocusWatch(frmKasse &kasse, int index, QObject *parent) : QObject(parent), m_kasse(kasse), m_index(index) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            QuickKeyGruppeGotFocus(m_kasse, m_index);
        return QObject::eventFilter(watched, event);
    }

private:
    frmKasse &m_kasse;
    int m_index;
};

} // namespace

void SetupQuickKeys(frmKasse &kasse)
{
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = kasse.cmdGruppe[i];
        b->setCheckable(true);
        // The pressed state is set by choosing a group, never by the click.
        b->setAutoExclusive(false);
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(new GroupFocusWatch(kasse, i, b));
    }
    for (QPushButton *b : kasse.cmdArtikel)
        b->setFocusPolicy(Qt::TabFocus);
}

QString QuickKeyArtikelNummer(const QPushButton *button)
{
    return button->property(TagProperty).toString();
}

void QuickKeyGruppeClick(frmKasse &kasse, int g)
{
    try {
        for (QPushButton *b : kasse.cmdGruppe)
            b->setChecked(false);
        kasse.cmdGruppe[g]->setChecked(true);
        kasse.Title_Artikel->setCaption(QStringLiteral("Schnellwahltasten - ") + kasse.cmdGruppe[g]->text()
                                        + QStringLiteral("..."));

        if (!G().Datenbank || !G().Datenbank->isOpen())
            throw vtr::AppError(91, QStringLiteral("frmKasse"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        vtr::db::Recordset keys = G().Datenbank->openRecordset(
            QStringLiteral("SELECT * FROM ShortCut WHERE GroupNumber = ?"), vtr::db::RecordsetType::Snapshot, {g});
        while (!keys.eof()) {
            const int n = keys.value(QStringLiteral("Number")).toInt();
            if (n < 0 || n > 19)
                throw vtr::AppError(340, QStringLiteral("frmKasse"),
                                    QStringLiteral("Steuerelementfeld-Element '%1' existiert nicht").arg(n));
            QPushButton *b = kasse.cmdArtikel[n];
            b->setText(keys.text(QStringLiteral("Name")));
            b->setProperty(TagProperty, keys.text(QStringLiteral("ArtikelNummer")));
            keys.moveNext();
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(&kasse, e, QStringLiteral("frmKasse"));
    }
}

void QuickKeyArtikelClick(frmKasse &kasse, int j)
{
    kasse.txtInput->setText(QuickKeyArtikelNummer(kasse.cmdArtikel[j]));
    kasse.FocusInput();
    kasse.cmdEnter_Click();
}

void QuickKeyGruppeGotFocus(frmKasse &kasse, int)
{
    if (kasse.txtInput->text().trimmed() == QLatin1String("S"))
        kasse.txtInput->clear();
}

void ToggleQuickKeyAccess(frmKasse &kasse)
{
    InputLine &line = *kasse.inputLine();
    if (!line.IsShortCutMode) {
        line.IsShortCutMode = true;
        kasse.cmdGruppe[0]->setFocus(Qt::TabFocusReason);
    } else {
        kasse.txtInput->setFocus(Qt::OtherFocusReason);
    }
}

std::vector<QuickKeyGroup> ReadQuickKeyGroups(vtr::db::Database &db)
{
    vtr::db::Recordset groups = db.openRecordset(QStringLiteral("ShortCutGroup"), vtr::db::RecordsetType::Snapshot);
    std::vector<QuickKeyGroup> rows;
    for (; !groups.eof(); groups.moveNext())
        rows.push_back({groups.value(QStringLiteral("GroupNumber")).toInt(), groups.text(QStringLiteral("GroupName"))});
    return rows;
}
