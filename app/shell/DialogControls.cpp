#include "app/shell/DialogControls.h"

#include "components/wizard/WizardPane.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

QVBoxLayout *AddDialogHeader(QDialog *dialog, const QString &title, const QString &description, WizardPane **pane)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, twips(120));
    auto *wizPane = new WizardPane(dialog);
    wizPane->setObjectName(QStringLiteral("wizPane"));
    wizPane->setShowHeader(true);
    wizPane->setHeaderTitle(title);
    wizPane->setHeaderDescription(description);
    wizPane->setFixedHeight(twips(960));
    layout->addWidget(wizPane);
    *pane = wizPane;
    return layout;
}

QLineEdit *makeField(QWidget *parent, const char *name, int maxLength, bool right)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    if (right)
        f->setAlignment(Qt::AlignRight);
    return f;
}

QComboBox *makeEditableList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox *makeBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void AddDialogFoot(QVBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(twips(240), 0, twips(240), 0);
    foot->addStretch();
    for (QPushButton *b : buttons)
        foot->addWidget(b);
    layout->addLayout(foot);
}
