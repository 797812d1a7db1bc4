#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vtr::labels {

// The small non-modal box that shows a label job's progress: the caller's
// text and percentage. It is only shown and updated, never waited for.
class ProgressBox : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBox(QWidget *parent, const QString &title);

    void showProgress(const QString &text, int percent);
    QString text() const;
    int percent() const;

    QLabel *lblText;
    QProgressBar *prgPercent;
};

} // namespace vtr::labels
