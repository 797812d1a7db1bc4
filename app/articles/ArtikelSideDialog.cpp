#include "app/articles/ArtikelSideDialog.h"

#include "app/articles/frmArtikel.h"
#include "app/articles/frmArtikelAktionsPreis.h"
#include "app/articles/frmArtikelSerienNummer.h"
#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/frmArtikelVerbund.h"

#include "app/core/GlobalData.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace artikelside {

QString title()
{
    return QStringLiteral("Systemmeldung...");
}

WizardPane *addHeader(QDialog *dialog, QVBoxLayout *layout, const QString &headerTitle, const QString &description)
{
    auto *pane = new WizardPane(dialog);
    pane->setObjectName(QStringLiteral("wizPane"));
    pane->setShowHeader(true);
    pane->setHeaderTitle(headerTitle);
    pane->setHeaderDescription(description);
    pane->setFixedHeight(vtr::ui::twips(960));
    layout->addWidget(pane);
    return pane;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

void notice(QWidget *owner, const QString &text)
{
    vtr::ui::msgBox(text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, title(), 1, owner);
}

bool confirmed(QWidget *owner, const QString &text)
{
    return vtr::ui::msgBox(text, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, title(), 1, owner)
           != vtr::ui::Answer::No;
}

void vanishedRow(QWidget *owner)
{
    notice(owner, QStringLiteral("Das System konnte den Datensatz nicht finden. Wahrscheinlich wurde dieser durch "
                                 "einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht."));
}

void articleNotFound(QWidget *owner)
{
    notice(owner, QStringLiteral("Das System konnte kein Artikel mit dieser Artikelnummer finden."));
}

void ArtikelLookup::open()
{
    m_artikel = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM Artikel;"),
                                             vtr::db::RecordsetType::Snapshot);
}

bool ArtikelLookup::find(const QString &typed)
{
    m_found = m_artikel.isOpen() && m_artikel.findFirst(QStringLiteral("Nummer = ?"), {typed});
    if (m_found) {
        m_nummer = m_artikel.text(QStringLiteral("Nummer"));
        m_name = m_artikel.text(QStringLiteral("Name"));
        m_vkPreis = m_artikel.currency(QStringLiteral("VKPreis"));
    }
    return m_found;
}

bool ArtikelLookup::holds(const QString &typed) const
{
    return m_found && typed.compare(m_nummer, Qt::CaseInsensitive) == 0;
}

bool listHolds(const QTreeWidget *list, const QString &text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return true;
    return false;
}

QTreeWidgetItem *appendRow(QTreeWidget *list, const QStringList &texts, const QList<int> &rightAligned)
{
    auto *item = new QTreeWidgetItem(list, texts);
    for (int column : rightAligned)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    list->setCurrentItem(item);
    list->scrollToItem(item);
    return item;
}

WaitCursor::WaitCursor()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
}

WaitCursor::~WaitCursor()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
}

} // namespace artikelside

void RegisterArtikelSideDialogs()
{
    setArtikelDialog(QStringLiteral("FileSNNummer"), [](frmArtikel &owner) { ShowArtikelSerienNummer(&owner); });
    setArtikelDialog(QStringLiteral("FileAktionsPreis"), [](frmArtikel &owner) { ShowArtikelAktionsPreis(&owner); });
    setArtikelDialog(QStringLiteral("FileVerbundArtikel"), [](frmArtikel &owner) { ShowArtikelVerbund(&owner); });
    setArtikelDialog(QStringLiteral("FileShortCut"), [](frmArtikel &owner) { ShowArtikelShortCut(&owner); });
}
