#include "app/shell/DialogFoot.h"

#include "platform/ui/Twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

void AddDialogFoot(QVBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(twips(240), 0, twips(240), 0);
    foot->addStretch();
    for (QPushButton *b : buttons)
        foot->addWidget(b);
    layout->addLayout(foot);
}
