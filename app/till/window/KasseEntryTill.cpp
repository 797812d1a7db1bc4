/*
 * Forwards the calls of the article entry and the input line to the till window's own fields and
 * methods, so both work on the same window state. It keeps no copy of anything: each read goes to
 * the live field.
 */
#include "app/till/window/KasseEntryTill.h"

#include "app/till/window/frmKasse.h"
#include "platform/ui/Events.h"

#include <QLineEdit>

QString KasseEntryTill::inputText() const
{
    return m_kasse.txtInput->text();
}

void KasseEntryTill::setInputText(const QString &text)
{
    // Setting the text fires the field's textChanged, so the rules of InputLine run on it before
    // this returns.
    m_kasse.txtInput->setText(text);
}

QString KasseEntryTill::quantityText() const
{
    return m_kasse.txtMal->text();
}

void KasseEntryTill::setQuantityText(const QString &text)
{
    m_kasse.txtMal->setText(text);
}

void KasseEntryTill::InsertBestellung(const ArtikelRecordType &a)
{
    m_kasse.Book(a);
}

bool KasseEntryTill::VerbundAktiv() const
{
    return m_kasse.VerbundAktiv;
}

void KasseEntryTill::BookVerbundArtikel(const QString &ArtikelNummer, double Anzahl)
{
    m_kasse.BookVerbundArtikel(ArtikelNummer, Anzahl);
}

QWidget *KasseEntryTill::owner() const
{
    return &m_kasse;
}

void KasseEntryTill::moveMousePointerAway()
{
    m_kasse.moveMousePointerAway();
}

void KasseEntryTill::doEvents()
{
    vtr::ui::doEvents();
}

void KasseEntryTill::Enter()
{
    m_kasse.cmdEnter_Click();
}

std::optional<OpenOrderRow> KasseEntryTill::currentPosition()
{
    // The returned row is a value of its own; a later change of the order does not show in it.
    return m_kasse.SelectedPosition();
}

void KasseEntryTill::ShowPositionInfo(QTreeWidgetItem *item)
{
    m_kasse.ShowPositionInfo(item);
}

void KasseEntryTill::UpdateSumme()
{
    m_kasse.UpdateSumme();
}
