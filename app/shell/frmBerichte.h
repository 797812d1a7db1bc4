#pragma once
#include "app/kit/BackOfficeWindow.h"
#include "platform/db/Database.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ResultGrid;
class VTRNStatusBar;
namespace vtr::ui {
class ToolBar;
struct ToolClick;
}

// The report window: the shop's saved SQL queries (".sql" files in the data
// folder) in a tree, the selected query's text in an editor, and the result
// of a run in a grid that can be copied, printed and exported. Queries run on
// the report database: the local main database or a branch's database from
// the "Filialen" menu, opened read-only. One instance, modeless.
class frmBerichte : public BackOfficeWindow {
    Q_OBJECT
public:
    explicit frmBerichte(QWidget *parent = nullptr);
    ~frmBerichte() override;

    // The open window, or nullptr.
    static frmBerichte *Instance();

    QMenuBar *mnuBar;
    QToolBar *tlbStandard;
    QTreeWidget *tvwAbfragen;
    QFrame *sspBG_Detail;
    QLabel *sspTitle;
    QPlainTextEdit *txtSQL;
    ResultGrid *mainSpread;

    // The database queries run on; null after a branch failed to open.
    std::shared_ptr<vtr::db::Database> BerichtDatenbank;

    void mainToolBar_ToolClick(const QString &key) override;

    // Query files.
    void LoadAbfragen();
    void tvwAbfragen_NodeClick(QTreeWidgetItem *node);
    void NewAbfrage();
    void SaveAbfrage();
    void RenameAbfrage();
    // End of the label edit with the new label: true when the file took it.
    bool tvwAbfragen_AfterLabelEdit(const QString &newLabel);
    void DeleteAbfrage();
    // The current query's file name ("" without one).
    QString currentAbfrage() const;

    // Runs and results.
    void RunAbfrage();
    void ExportErgebnis();
    void PrintErgebnis();
    void CopyErgebnis();
    void SelectAllErgebnis();
    void InsertPlaceholder(const QString &placeholder);

    // Branches.
    void LoadFilialen();
    void OpenFiliale(const QString &key);

    // One state per command key, in every menu and on the tool bar.
    void setCommandEnabled(const QString &key, bool enabled);
    bool commandEnabled(const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void defineBands();
    void buildToolBar();
    void refreshOwnBands();
    void toolStateChanged() override { refreshOwnBands(); }
    void Form_Load();
    void sspBG_Resize();
    void sspBG_Detail_Resize();
    void onToolClick(const vtr::ui::ToolClick &click) override;
    // Makes a node current without loading it again.
    void selectNode(QTreeWidgetItem *node);
    bool selecting_ = false;
    bool clickPending_ = false; // a mouse press made the node current
    QString filialeChecked_;
    bool filialeOpen_ = false; // BerichtDatenbank is a branch's, owned here
};

// Plugs the report window into the window openers of the main window.
void RegisterBerichteWindow();
