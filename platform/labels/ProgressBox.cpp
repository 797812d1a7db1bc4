#include "platform/labels/ProgressBox.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vtr::labels {

ProgressBox::ProgressBox(QWidget *parent, const QString &title) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmEtikettFortschritt"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Etikettendruck") : title);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setMinimumWidth(320);
    prgPercent = new QProgressBar(this);
    prgPercent->setObjectName(QStringLiteral("prgPercent"));
    prgPercent->setRange(0, 100);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addWidget(prgPercent);
}

void ProgressBox::showProgress(const QString &text, int percent)
{
    lblText->setText(text);
    prgPercent->setValue(std::clamp(percent, 0, 100));
    if (!isVisible())
        show();
    // Painted at once, without running the event loop: the caller goes on.
    repaint();
}

QString ProgressBox::text() const
{
    return lblText->text();
}

int ProgressBox::percent() const
{
    return prgPercent->value();
}

} // namespace vtr::labels
