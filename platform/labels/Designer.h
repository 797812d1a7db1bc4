#pragma once
#include "platform/labels/Project.h"
#include "platform/print/Document.h"

#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vtr::print {
class PrintPreview;
class PrintSurface;
} // namespace vtr::print

namespace vtr::labels {

// What the designer edits: one project, its selected object, and the
// variables as sample values. Everything but mouse handling lives here, so
// that it works without the dialog.
class DesignerModel : public QObject {
    Q_OBJECT
public:
    DesignerModel(Project project, VariableSet samples);

    const Project &project() const { return m_project; }
    const VariableSet &samples() const { return m_samples; }
    bool isDirty() const { return m_dirty; }

    // Adds an object of that kind at the label's top left and selects it; a
    // barcode shows the first barcode variable, a text says "Text".
    int addObject(ObjectKind kind);
    // Adds a picture object showing `image`.
    int addPicture(const QImage &image);
    // -1 selects nothing.
    void select(int index);
    int selected() const { return m_selected; }
    const LabelObject *selectedObject() const;
    // The topmost object at a point of the label (mm); -1 for none. Lines
    // and frames count within a millimetre of their strokes.
    int objectAt(const QPointF &mm) const;

    // Moves or resizes the selected object (mm); sizes stay at least 1 mm
    // (a line's width or height may be 0).
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void setSelectedBox(const QRectF &box);
    // Changes the selected object in any other way.
    void editSelected(const std::function<void(LabelObject &)> &change);
    void deleteSelected();

    // Puts a variable into the selected object: "{Name}" into a text's
    // template at `position` (-1: at the end), or the barcode's variable.
    // Returns the position after the inserted placeholder (texts), else -1.
    int insertVariable(const QString &name, int position = -1);

    void setMedia(const Media &media);
    // The medium of a label printer: one label per page, the paper exactly
    // the label's size, no margins or gaps.
    void useSingleLabelMedium();

    // The label filled with the sample values, and a sheet of it.
    print::Document labelDocument() const;
    print::Document sheetDocument() const;

    // Writes the project to the file (AppError 75 when it cannot).
    void save(const QString &path);

signals:
    void changed();
    void selectionChanged();

private:
    void touch();

    Project m_project;
    VariableSet m_samples;
    int m_selected = -1;
    bool m_dirty = false;
};

class LabelCanvas;

// The label designer: the label at scale with its objects, the catalogue of
// variables, the properties of the selected object, the media and a sheet
// preview. "Speichern" writes the project and closes; "Abbrechen" asks
// before dropping changes. It edits exactly the project it was given.
class DesignerDialog : public QDialog {
    Q_OBJECT
public:
    DesignerDialog(QWidget *parent, const QString &title, DesignerModel &model, const QString &projectPath);
    ~DesignerDialog() override;

    DesignerModel &model() { return m_model; }
    const QString &projectPath() const { return m_path; }

    void reject() override;

    LabelCanvas *picLabel;
    QListWidget *lstVariables;
    QPushButton *cmdInsertVariable;
    QPushButton *cmdAddText, *cmdAddBarcode, *cmdAddLine, *cmdAddFrame, *cmdAddPicture, *cmdDelete;
    QTabWidget *tabPages;
    // Properties of the selected object
    QDoubleSpinBox *spnX, *spnY, *spnWidth, *spnHeight;
    QLineEdit *txtTemplate;
    QFontComboBox *cboFont;
    QDoubleSpinBox *spnFontSize;
    QCheckBox *chkBold, *chkItalic, *chkWrap, *chkHumanReadable;
    QComboBox *cboAlign, *cboVariable, *cboSymbology;
    QDoubleSpinBox *spnLineWidth;
    // Media
    QComboBox *cboPaper;
    QDoubleSpinBox *spnPaperWidth, *spnPaperHeight, *spnLabelWidth, *spnLabelHeight;
    QSpinBox *spnColumns, *spnRows;
    QDoubleSpinBox *spnMarginLeft, *spnMarginTop, *spnGapX, *spnGapY;
    QPushButton *cmdSingleLabel;
    // Sheet preview
    print::PrintPreview *mainPrinterView;
    QPushButton *cmdSave, *cmdCancel;

private:
    void buildUi();
    void loadProperties();
    void loadMedia();
    void refreshPreview();
    void insertSelectedVariable();
    void addPicture();
    void save();

    DesignerModel &m_model;
    QString m_path;
    bool m_loading = false;
    std::unique_ptr<print::PrintSurface> m_sheet;
};

// The label at scale; mouse presses select, drags move, a drag on the
// corner handle resizes; arrow keys move by half a millimetre (with Shift
// they resize), Delete removes the selected object.
class LabelCanvas : public QWidget {
    Q_OBJECT
public:
    explicit LabelCanvas(DesignerModel &model, QWidget *parent = nullptr);

    static constexpr double PixelsPerMm = 7.0;
    static constexpr int Border = 12;
    // Widget pixels to label millimetres and back.
    QPointF toMm(const QPointF &px) const;
    QPointF toPixels(const QPointF &mm) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize };
    void dragTo(const QPointF &px);
    DesignerModel &m_model;
    Drag m_drag = Drag::None;
    QPointF m_last; // mm
};

} // namespace vtr::labels
