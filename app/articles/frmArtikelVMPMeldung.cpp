#include "app/articles/frmArtikelVMPMeldung.h"

#include "app/shell/WindowOpeners.h"

void ShowArtikelVMPMeldung(QWidget *owner)
{
    ShowNotYetAvailable(owner);
}
