/*
 * Connects the settlement steps to the till window: questions about the order and changes of the
 * display go to frmKasse, while saving and printing go to the free document functions. The print
 * surface and layout store kept here are shared by receipt and form printing. Settings are taken
 * from the global data at each print, so a changed setting applies to the next document.
 */
#include "app/till/window/KasseSettlement.h"

#include "app/core/GlobalData.h"
#include "app/layouts/FormularDruck.h"
#include "app/till/receipt/ReceiptDirect.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "app/till/sale/SaleWriter.h"
#include "app/till/window/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

// Turns a missing database into an error that can be caught and shown, instead of dereferencing a
// null pointer.
vtr::db::Database &db()
{
    if (!G().Datenbank)
        throw vtr::AppError(91, QStringLiteral("frmKasse"),
                            QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *G().Datenbank;
}

} // namespace

// m_kasse is declared before m_settlement and so is already bound when the settlement receives
// this object; the declaration order must stay that way.
KasseSettlement::KasseSettlement(frmKasse &kasse) : m_kasse(kasse), m_settlement(*this) {}

QWidget *KasseSettlement::owner() { return &m_kasse; }
int KasseSettlement::positionCount() { return m_kasse.lvwBestellung->topLevelItemCount(); }
QString KasseSettlement::shownTotal() { return m_kasse.lblGesamt->text(); }
void KasseSettlement::setShownTotal(const QString &text) { m_kasse.lblGesamt->setText(text); }
CustomerDisplay &KasseSettlement::display() { return m_kasse.KundenDisplay(); }

void KasseSettlement::showSelectedPosition()
{
    // With no line highlighted, currentItem() is null and is passed on as such.
    m_kasse.ShowPositionInfo(m_kasse.lvwBestellung->currentItem());
}

void KasseSettlement::OpenKassenLade() { m_kasse.OpenKassenLade(); }

qint32 KasseSettlement::SaveRechnung()
{
    return WriteRechnung(DocumentWriterInput::fromTill(&m_kasse));
}

void KasseSettlement::Print_BON(qint32 RechnungID)
{
    ::Print_BON(db(), RechnungID, mainPrinter, mainProperty, ReceiptSettings::fromGlobalData(), &m_kasse);
}

void KasseSettlement::Print_BON_Direct(qint32 RechnungID)
{
    ::Print_BON_Direct(db(), RechnungID, m_kasse.mainCom.deviceMap(), ReceiptSettings::fromGlobalData(), &m_kasse);
}

void KasseSettlement::Print_Formular(qint32 ID, const QString &Vorlage, int Art)
{
    ::Print_Formular(db(), ID, Vorlage, Art, mainPrinter, mainProperty, FormularDruckSettings::fromGlobalData(),
                     G().SitzungRecord, &m_kasse);
}

// The window's own entry for printing a form; it goes through the settlement and so uses the same
// printer and layout store.
void frmKasse::Print_Formular(qint32 ID, const QString &Template, int Kind)
{
    m_settlement->Print_Formular(ID, Template, Kind);
}

void KasseSettlement::requeryOrder() { m_kasse.ForgetOrder(); }
void KasseSettlement::WriteKundenZeile() { m_kasse.WriteKundenZeile(); }
void KasseSettlement::moveMousePointerAway() { m_kasse.moveMousePointerAway(); }
void KasseSettlement::LoadBestellungen() { m_kasse.LoadBestellungen(); }
void KasseSettlement::ChangeBenutzer() { m_kasse.ChangeBenutzer(); }
void KasseSettlement::FocusInput() { m_kasse.FocusInput(); }
