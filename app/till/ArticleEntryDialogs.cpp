#include "app/till/ArticleEntryDialogs.h"

#include "app/articles/frmArtikelDetail.h"
#include "app/core/GlobalData.h"
#include "app/till/frmKasseArtikelLieferanten.h"
#include "app/till/frmKasseFreierArtikel.h"
#include "app/till/frmKassePreisAngabe.h"
#include "app/till/frmKasseSNAngabe.h"
#include "app/till/frmKasseVolumenAngabe.h"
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
