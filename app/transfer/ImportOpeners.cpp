/*
 * Hands the article, customer and staff windows the functions that open their transfer wizards.
 * Registering builds no wizard: each stored lambda captures nothing and creates its wizard only
 * when called, with the calling window as owner.
 */
#include "app/transfer/ImportOpeners.h"

#include "app/articles/frmArtikel.h"
#include "app/contacts/frmKunden.h"
#include "app/contacts/frmPersonal.h"
#include "app/contacts/frmLieferantDetail.h"
#include "app/contacts/frmLieferantPreisUpdate.h"
#include "app/transfer/BnnImport.h"
#include "app/transfer/BuschDataImport.h"
#include "app/transfer/ExportWizard.h"
#include "app/transfer/ImportWizard.h"
#include "platform/ui/Modal.h"

namespace {

// Wizard can be any type constructible from a QWidget pointer that runModal accepts. The wizard is
// a local, so it is destroyed once runModal returns, and each call starts with a new one. Whatever
// runModal returns is dropped.
template <typename Wizard> void runWizard(QWidget *owner)
{
    Wizard wizard(owner);
    vtr::ui::runModal(wizard);
}

} // namespace

void RegisterImportWizards()
{
    setArtikelDialog(QStringLiteral("ImportCSV"), [](frmArtikel &w) { runWizard<frmArtikelImportCSV>(&w); });
    setArtikelDialog(QStringLiteral("ImportOwnCSV"), [](frmArtikel &w) { runWizard<frmArtikelImportOwnCSV>(&w); });
    setArtikelDialog(QStringLiteral("ImportBNN"), [](frmArtikel &w) { runWizard<frmArtikelImportBNN>(&w); });
    setArtikelDialog(QStringLiteral("ImportBuschData"),
                     [](frmArtikel &w) { runWizard<frmArtikelImportBuschData>(&w); });
    setArtikelDialog(QStringLiteral("ImportLieferantenCSV"),
                     [](frmArtikel &w) { runWizard<frmLieferantenImportCSV>(&w); });
    setArtikelDialog(QStringLiteral("EditLieferantEKPreis"),
                     [](frmArtikel &w) { runWizard<frmLieferantPreisUpdate>(&w); });
    setKundenImport([](QWidget *owner) { runWizard<frmKundenImportCSV>(owner); });
    // Unlike the wizard openers, this one passes the result of ShowLieferantDetail back to its
    // caller.
    setBuschSupplierDialog([](QWidget *owner) { return ShowLieferantDetail(owner); });
}

void RegisterExportWizards()
{
    setArtikelDialog(QStringLiteral("FileExport"), [](frmArtikel &w) { runWizard<frmArtikelExport>(&w); });
    setKundenExport([](QWidget *owner) { runWizard<frmKundenExport>(owner); });
    setPersonalExport([](QWidget *owner) { runWizard<frmPersonalExport>(owner); });
}
