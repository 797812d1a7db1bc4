#include "app/till/dialogs/ArticleEntryDialogs.h"

#include "app/articles/frmArtikelDetail.h"
#include "app/core/GlobalData.h"
#include "app/till/dialogs/frmKasseArtikelLieferanten.h"
#include "app/till/dialogs/frmKasseFreierArtikel.h"
#include "app/till/dialogs/frmKassePreisAngabe.h"
#include "app/till/dialogs/frmKasseSNAngabe.h"
#include "app/till/dialogs/frmKasseVolumenAngabe.h"
#include "platform/ui/Modal.h"

// ---------------------------------------------------------------------------
// The contracts

void RunFreierArtikelDialog(QWidget *owner)
{
    frmKasseFreierArtikel dialog(owner);
    vtr::ui::runModal(dialog);
}

QString RunArtikelLieferantenDialog(QWidget *owner, const QString &bestellNummer)
{
    frmKasseArtikelLieferanten dialog(owner, bestellNummer);
    vtr::ui::runModal(dialog);
    return dialog.chosen;
}

void RunArtikelDetailDialog(QWidget *owner)
{
    ShowArtikelDetail(owner);
}

void RunPreisAngabePad(QWidget *owner)
{
    frmKassePreisAngabe pad(owner);
    vtr::ui::runModal(pad);
}

void RunVolumenAngabePad(QWidget *owner)
{
    frmKasseVolumenAngabe pad(owner);
    vtr::ui::runModal(pad);
}

void RunSNAngabePad(QWidget *owner)
{
    frmKasseSNAngabe pad(owner);
    vtr::ui::runModal(pad);
}
