/*
 * Provides the label editor: a model that holds the project, the sample variables, the selection
 * and the unsaved-changes flag, and two views on it. The canvas turns mouse and keys into model
 * calls in millimetres, and the dialog does the same for its fields. The views do not talk to each
 * other: the model emits changed or selectionChanged, and both read their state from it again.
 * While the dialog fills its fields from the model, m_loading stops their signals from writing
 * back. The views keep a reference to the model, so it has to outlive them.
 */
#include "platform/labels/Designer.h"

#include "platform/base/AppError.h"
#include "platform/labels/Barcode.h"
#include "platform/labels/LabelRender.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Render.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace vtr::labels {

namespace {

// Lower limit that setSelectedBox puts on width and height, lines excepted.
constexpr double MinSize = 1.0; // mm
// Side of the drawn resize handle in millimetres. The mouse test allows this distance to either
// side of the corner, so the area that catches a click is 3.2 mm wide, twice the drawn square.
constexpr double HandleMm = 1.6;

// Normalizing comes first because a box with a negative width or height would otherwise shrink
// where it should grow.
QRectF grown(const QRectF &r, double by)
{
    return r.normalized().adjusted(-by, -by, by, by);
}

// Projects the point onto the line and limits the foot to the segment. For the segment
// (2,2)-(42,2) and the point (45,6), t is 43/40, limited to 1, so the distance is measured to the
// end point: hypot(3,4) = 5. A segment of length zero uses t = 0 and measures to its single point,
// which avoids a division by zero.
double distanceToSegment(const QPointF &p, const QLineF &l)
{
    const QPointF d = l.p2() - l.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - l.x1()) * d.x() + (p.y() - l.y1()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = l.p1() + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace

// ---- model ----------------------------------------------------------------

DesignerModel::DesignerModel(Project project, VariableSet samples)
    : m_project(std::move(project)), m_samples(std::move(samples))
{
}

// Slots on changed run before this returns and read the project at once, so call it after the
// change is complete.
void DesignerModel::touch()
{
    m_dirty = true;
    emit changed();
}

// The pointer leads into the object vector: adding or deleting an object makes it invalid. An
// index outside the list gives null, which the callers treat as no selection.
const LabelObject *DesignerModel::selectedObject() const
{
    return m_selected >= 0 && m_selected < int(m_project.objects.size()) ? &m_project.objects[m_selected] : nullptr;
}

// Appends an object with a starting box in millimetres and selects it, whatever was selected
// before. The result is its index.
int DesignerModel::addObject(ObjectKind kind)
{
    LabelObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        o.box = QRectF(2, 2, 40, 6);
        o.textTemplate = QStringLiteral("Text");
        break;
    case ObjectKind::Barcode:
        o.box = QRectF(2, 2, 50, 18);
        o.fontSize = 8;
        // Takes the first sample variable of barcode type; without one the object keeps its
        // default variable.
        for (const Variable &v : m_samples.all())
            if (v.type == VariableType::Barcode) {
                o.variable = v.name;
                break;
            }
        break;
    case ObjectKind::Line:
        // Height 0 makes the line horizontal, as a line runs from the box's top left to its bottom
        // right corner.
        o.box = QRectF(2, 2, 40, 0);
        break;
    case ObjectKind::Frame:
        // Leaves 1 mm free on all sides: a label of 60 x 40 mm gets a frame of 58 x 38 mm. On a
        // tiny label the lower limit keeps the size from reaching zero or less.
        o.box = QRectF(1, 1, std::max(MinSize, m_project.media.labelWidth - 2),
                       std::max(MinSize, m_project.media.labelHeight - 2));
        break;
    case ObjectKind::Picture:
        o.box = QRectF(2, 2, 20, 20);
        break;
    }
    m_project.objects.push_back(o);
    // Set before the signals go out, because their slots ask for the selected object.
    m_selected = int(m_project.objects.size()) - 1;
    touch();
    emit selectionChanged();
    return m_selected;
}

int DesignerModel::addPicture(const QImage &image)
{
    const int i = addObject(ObjectKind::Picture);
    m_project.objects[i].picture = image;
    // Keeps the width of 20 mm and fits the height to the image's proportions: 400 x 300 pixels
    // give 15 mm. The width test protects the division.
    if (!image.isNull() && image.width() > 0)
        m_project.objects[i].box.setHeight(20.0 * image.height() / image.width());
    // addObject has already signalled, but at that time the object had neither its image nor its
    // final height. This second signal lets the views show both.
    touch();
    return i;
}

// An index outside the list counts as -1, no selection. Selecting the same object again emits
// nothing, so the views do no needless work.
void DesignerModel::select(int index)
{
    if (index < -1 || index >= int(m_project.objects.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged();
}

// Searches from the end of the list, so where objects overlap the one added later is found. The
// result -1 can go straight into select, which then clears the selection.
int DesignerModel::objectAt(const QPointF &mm) const
{
    for (int i = int(m_project.objects.size()) - 1; i >= 0; --i) {
        const LabelObject &o = m_project.objects[i];
        if (o.kind == ObjectKind::Line) {
            // A line may have a box without height or width, so the distance to the line is
            // tested, with 1 mm of tolerance, instead of the box.
            if (distanceToSegment(mm, QLineF(o.box.topLeft(), o.box.bottomRight())) <= 1.0)
                return i;
        } else if (o.kind == ObjectKind::Frame) {
            // A frame is picked at its edges, so what it surrounds stays reachable.
            const QRectF b = o.box.normalized();
            // Hits lie in a band of 1 mm on both sides of the edge. For a frame at (1,1) of 58 x
            // 38 mm, the point (1.8,20) is a hit, while (5,20) is inside the band's inner edge and
            // the search goes on to the objects below.
            if (grown(b, 1.0).contains(mm) && !b.adjusted(1.0, 1.0, -1.0, -1.0).contains(mm))
                return i;
        } else if (grown(o.box, 0.01).contains(mm)) {
            return i;
        }
    }
    return -1;
}

// The position is not limited, so an object can be moved partly or wholly off the label. A zero
// step leaves the project unmarked.
void DesignerModel::moveSelected(double dx, double dy)
{
    if (!selectedObject() || (dx == 0 && dy == 0))
        return;
    m_project.objects[m_selected].box.translate(dx, dy);
    touch();
}

// Works on a copy and hands it to setSelectedBox, so the minimum size holds here too: a width of 3
// mm reduced by 5 becomes -2 and ends as 1.
void DesignerModel::resizeSelected(double dw, double dh)
{
    if (!selectedObject())
        return;
    QRectF b = m_project.objects[m_selected].box;
    b.setWidth(b.width() + dw);
    b.setHeight(b.height() + dh);
    setSelectedBox(b);
}

// Common way in for resizing by mouse or keys and for the position and size fields. The limits act
// on width and height only; the top left corner stays where the caller put it.
void DesignerModel::setSelectedBox(const QRectF &box)
{
    if (!selectedObject())
        return;
    LabelObject &o = m_project.objects[m_selected];
    QRectF b = box;
    // A line may have no extent in one direction, otherwise it could never be exactly horizontal
    // or vertical.
    const double min = o.kind == ObjectKind::Line ? 0.0 : MinSize;
    b.setWidth(std::max(min, b.width()));
    b.setHeight(std::max(min, b.height()));
    // Compared after limiting, so a request that the limits cancel neither marks the project as
    // changed nor signals.
    if (b == o.box)
        return;
    o.box = b;
    touch();
}

// Runs the change on the object in place and compares it with a copy taken before. Setting a
// property to the value it has therefore does not mark the project as changed. The callback gets a
// reference into the object vector and must not add or delete objects.
void DesignerModel::editSelected(const std::function<void(LabelObject &)> &change)
{
    if (!selectedObject())
        return;
    LabelObject before = m_project.objects[m_selected];
    change(m_project.objects[m_selected]);
    if (!(before == m_project.objects[m_selected]))
        touch();
}

void DesignerModel::deleteSelected()
{
    if (!selectedObject())
        return;
    m_project.objects.erase(m_project.objects.begin() + m_selected);
    // Cleared before the signals: the old index would now mean the next object, or lie behind the
    // end of the list.
    m_selected = -1;
    touch();
    emit selectionChanged();
}

// For a barcode the name replaces its variable; for a text the placeholder is inserted. The result
// is the cursor position behind the placeholder, or -1 when no text was changed. Inserting a
// placeholder of 6 characters at position 4 gives 10.
int DesignerModel::insertVariable(const QString &name, int position)
{
    const LabelObject *o = selectedObject();
    if (!o || name.isEmpty())
        return -1;
    if (o->kind == ObjectKind::Barcode) {
        editSelected([&](LabelObject &b) { b.variable = name; });
        return -1;
    }
    if (o->kind != ObjectKind::Text)
        return -1;
    const QString ph = placeholder(name);
    // The callback corrects this through its reference, and editSelected runs it at once, so the
    // return below uses the position really taken. A position outside the text means its end.
    int at = position;
    editSelected([&](LabelObject &t) {
        if (at < 0 || at > t.textTemplate.size())
            at = int(t.textTemplate.size());
        t.textTemplate.insert(at, ph);
    });
    return at + int(ph.size());
}

// Equal media are ignored, so reloading or retyping the same values does not count as an unsaved
// change.
void DesignerModel::setMedia(const Media &media)
{
    if (media == m_project.media)
        return;
    m_project.media = media;
    touch();
}

// Makes the paper as large as one label: a label of 60 x 40 mm gives paper of 60 x 40 mm with one
// column, one row and no margins or gaps. The changes are collected in a copy, so the views get
// one signal with a consistent medium.
void DesignerModel::useSingleLabelMedium()
{
    Media m = m_project.media;
    m.paperCode = PaperUser;
    m.paperWidth = m.labelWidth;
    m.paperHeight = m.labelHeight;
    m.columns = m.rows = 1;
    m.marginLeft = m.marginTop = m.gapX = m.gapY = 0;
    setMedia(m);
}

// Builds the document anew from the current project at each call, with the sample values in place
// of real data.
print::Document DesignerModel::labelDocument() const
{
    return singleLabel(m_project, m_samples);
}

print::Document DesignerModel::sheetDocument() const
{
    return sampleSheet(m_project, m_samples);
}

void DesignerModel::save(const QString &path)
{
    ProjectFormat::write(path, m_project);
    // Reached only when the write did not throw, so after a failure the project still counts as
    // unsaved.
    m_dirty = false;
}

// ---- canvas ---------------------------------------------------------------

LabelCanvas::LabelCanvas(DesignerModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("picLabel"));
    // Needed to receive the arrow and delete keys, by click as well as by tab.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a mouse button is down, which is all that
    // dragging needs.
    setMouseTracking(false);
    connect(&m_model, &DesignerModel::changed, this, qOverload<>(&QWidget::update));
    connect(&m_model, &DesignerModel::selectionChanged, this, qOverload<>(&QWidget::update));
    // In its scroll area the canvas keeps the label's size at scale.
    connect(&m_model, &DesignerModel::changed, this, [this] { resize(sizeHint()); });
    // The connection above reacts to later changes only, so the first size is set here.
    resize(sizeHint());
}

// Inverse of toPixels. Nothing is limited: a point in the grey border left of the label gives a
// negative value, so a drag can go on outside the label.
QPointF LabelCanvas::toMm(const QPointF &px) const
{
    return (px - QPointF(Border, Border)) / PixelsPerMm;
}

QPointF LabelCanvas::toPixels(const QPointF &mm) const
{
    return mm * PixelsPerMm + QPointF(Border, Border);
}

QSize LabelCanvas::sizeHint() const
{
    const Media &m = m_model.project().media;
    // Rounded up so that a fraction of a pixel at the right or lower edge is not cut off; the
    // border counts on both sides.
    return QSize(int(std::ceil(m.labelWidth * PixelsPerMm)) + 2 * Border,
                 int(std::ceil(m.labelHeight * PixelsPerMm)) + 2 * Border);
}

void LabelCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xd8, 0xd8, 0xd8));
    const Media &m = m_model.project().media;
    const QRectF label(toPixels(QPointF(0, 0)), toPixels(QPointF(m.labelWidth, m.labelHeight)));
    p.fillRect(label, Qt::white);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
    p.drawRect(label);
    const print::Document doc = m_model.labelDocument();
    p.save();
    // The document's origin is the label's corner, not the widget's, so the painter is shifted by
    // the border. Save and restore keep the shift away from the selection marks, whose coordinates
    // already include it.
    p.translate(label.topLeft());
    // The page is measured in twips, so the scale is pixels per twip: pixels per millimetre
    // divided by twips per millimetre.
    print::renderPage(doc, 0, p, PixelsPerMm / TwipsPerMm);
    p.restore();
    // Drawn last, so the marks lie over the label's contents.
    if (const LabelObject *o = m_model.selectedObject()) {
        const QRectF box(toPixels(o->box.normalized().topLeft()), toPixels(o->box.normalized().bottomRight()));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0, 0x60, 0xd0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(-1, -1, 1, 1));
        const double h = HandleMm * PixelsPerMm;
        // Uses the box as stored, not normalized, because mousePressEvent looks for the handle at
        // the same corner.
        const QPointF corner = toPixels(o->box.bottomRight());
        p.fillRect(QRectF(corner.x() - h / 2, corner.y() - h / 2, h, h), QColor(0, 0x60, 0xd0));
    }
}

void LabelCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF mm = toMm(event->position());
    // Start point for the first step of dragTo; set before the returns below, since both kinds of
    // drag need it.
    m_last = mm;
    if (const LabelObject *o = m_model.selectedObject()) {
        const QPointF c = o->box.bottomRight();
        // The selected object's handle is tested before any object under the mouse. Otherwise a
        // click on a corner covered by another object would change the selection instead of
        // starting to resize.
        if (std::abs(mm.x() - c.x()) <= HandleMm && std::abs(mm.y() - c.y()) <= HandleMm) {
            m_drag = Drag::Resize;
            return;
        }
    }
    // A click on a free spot gives -1 and clears the selection, and then no drag starts.
    m_model.select(m_model.objectAt(mm));
    m_drag = m_model.selectedObject() ? Drag::Move : Drag::None;
}

// Applies the way since the last call, not since the press, so m_last has to advance each time or
// the same distance would be added again. Without a drag only m_last changes.
void LabelCanvas::dragTo(const QPointF &px)
{
    const QPointF mm = toMm(px);
    const QPointF d = mm - m_last;
    m_last = mm;
    if (m_drag == Drag::Move)
        m_model.moveSelected(d.x(), d.y());
    else if (m_drag == Drag::Resize)
        m_model.resizeSelected(d.x(), d.y());
}

void LabelCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no single button, so the set of held buttons is asked.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position());
}

void LabelCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Applies the rest of the way before the drag ends, in case the release comes at another place
    // than the last move.
    dragTo(event->position());
    m_drag = Drag::None;
}

void LabelCanvas::keyPressEvent(QKeyEvent *event)
{
    // Half a millimetre per key press. The y axis points down, so the up key gives a negative
    // step; with Shift the same steps change width and height instead of the position.
    const double step = 0.5;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        m_model.deleteSelected();
        return;
    default:
        // Other keys go on to the base class, so Escape, for example, can still reach the dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        m_model.resizeSelected(dx, dy);
    else
        m_model.moveSelected(dx, dy);
}

// ---- dialog ---------------------------------------------------------------

namespace {

// The default range admits negative values for objects that begin left of or above the label. A
// spin box forces values into its range and rounds to two decimals, which is one reason why its
// signals must not write back while fields are loaded.
QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double min = -1000, double max = 2000)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, push buttons are auto-default; with that on, Enter in a field would press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

// The position here is the index in cboSymbology, and loadProperties uses the enum's numeric value
// as that index. The order must therefore match the enum, and a new entry also needs a higher
// upper limit in the combo box's handler.
const Symbology Symbologies[] = {Symbology::Automatic, Symbology::Ean13, Symbology::Ean8, Symbology::Code128,
                                 Symbology::Code39};

} // namespace

DesignerDialog::DesignerDialog(QWidget *parent, const QString &title, DesignerModel &model,
                               const QString &projectPath)
    : QDialog(parent), m_model(model), m_path(projectPath), m_sheet(std::make_unique<print::PrintSurface>())
{
    setObjectName(QStringLiteral("dlgEtikettDesigner"));
    setWindowTitle(title);
    // The widgets must exist before the two load calls fill them, and those run before the model's
    // signals are connected.
    buildUi();
    loadMedia();
    loadProperties();
    connect(&m_model, &DesignerModel::selectionChanged, this, &DesignerDialog::loadProperties);
    // A change may come from the canvas, so the fields are read again each time. The sheet is
    // rebuilt only while its page is shown; opening that page rebuilds it anyway. The media fields
    // are not reloaded here, so code that changes the medium by itself calls loadMedia.
    connect(&m_model, &DesignerModel::changed, this, [this] {
        loadProperties();
        if (tabPages->currentIndex() == 2)
            refreshPreview();
    });
}

DesignerDialog::~DesignerDialog() = default;

// Creates the widgets, connects them to the model and puts them into layouts. The dialog or
// another widget is their parent, so Qt deletes them with the dialog. Combo boxes are filled
// before their signals are connected.
void DesignerDialog::buildUi()
{
    // Objects
    cmdAddText = button(this, "cmdAddText", QStringLiteral("Text"));
    cmdAddBarcode = button(this, "cmdAddBarcode", QStringLiteral("Barcode"));
    cmdAddLine = button(this, "cmdAddLine", QStringLiteral("Linie"));
    cmdAddFrame = button(this, "cmdAddFrame", QStringLiteral("Rahmen"));
    cmdAddPicture = button(this, "cmdAddPicture", QStringLiteral("Bild..."));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("Löschen"));
    connect(cmdAddText, &QPushButton::clicked, this, [this] { m_model.addObject(ObjectKind::Text); });
    connect(cmdAddBarcode, &QPushButton::clicked, this, [this] { m_model.addObject(ObjectKind::Barcode); });
    connect(cmdAddLine, &QPushButton::clicked, this, [this] { m_model.addObject(ObjectKind::Line); });
    connect(cmdAddFrame, &QPushButton::clicked, this, [this] { m_model.addObject(ObjectKind::Frame); });
    connect(cmdAddPicture, &QPushButton::clicked, this, &DesignerDialog::addPicture);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { m_model.deleteSelected(); });
    auto *tools = new QHBoxLayout;
    for (QPushButton *b : {cmdAddText, cmdAddBarcode, cmdAddLine, cmdAddFrame, cmdAddPicture, cmdDelete})
        tools->addWidget(b);
    tools->addStretch();

    // Variables
    lstVariables = new QListWidget(this);
    lstVariables->setObjectName(QStringLiteral("lstVariables"));
    for (const Variable &v : m_model.samples().all()) {
        // Passing the list to the constructor adds the item to it. The tool tip shows the sample
        // contents.
        auto *item = new QListWidgetItem(v.name, lstVariables);
        item->setToolTip(v.contents);
    }
    cmdInsertVariable = button(this, "cmdInsertVariable", QStringLiteral("Einfügen"));
    connect(cmdInsertVariable, &QPushButton::clicked, this, &DesignerDialog::insertSelectedVariable);
    connect(lstVariables, &QListWidget::itemDoubleClicked, this, &DesignerDialog::insertSelectedVariable);
    auto *varBox = new QGroupBox(QStringLiteral("Variablen"), this);
    auto *varLayout = new QVBoxLayout(varBox);
    varLayout->addWidget(lstVariables);
    varLayout->addWidget(cmdInsertVariable);
    varBox->setMaximumWidth(180);

    // Label page: canvas and properties
    picLabel = new LabelCanvas(m_model, this);
    spnX = mmBox(this, "spnX");
    spnY = mmBox(this, "spnY");
    spnWidth = mmBox(this, "spnWidth");
    spnHeight = mmBox(this, "spnHeight");
    txtTemplate = new QLineEdit(this);
    txtTemplate->setObjectName(QStringLiteral("txtTemplate"));
    cboFont = new QFontComboBox(this);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    spnFontSize = new QDoubleSpinBox(this);
    spnFontSize->setObjectName(QStringLiteral("spnFontSize"));
    spnFontSize->setRange(1, 200);
    spnFontSize->setDecimals(1);
    spnFontSize->setSuffix(QStringLiteral(" pt"));
    chkBold = new QCheckBox(QStringLiteral("Fett"), this);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("Kursiv"), this);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    cboAlign = new QComboBox(this);
    cboAlign->setObjectName(QStringLiteral("cboAlign"));
    cboAlign->addItems({QStringLiteral("Links"), QStringLiteral("Zentriert"), QStringLiteral("Rechts")});
    chkWrap = new QCheckBox(QStringLiteral("Zeilen umbrechen"), this);
    chkWrap->setObjectName(QStringLiteral("chkWrap"));
    cboVariable = new QComboBox(this);
    cboVariable->setObjectName(QStringLiteral("cboVariable"));
    // Editable, so a project may name a variable that is not among the samples and the field can
    // still show it.
    cboVariable->setEditable(true);
    for (const Variable &v : m_model.samples().all())
        cboVariable->addItem(v.name);
    cboSymbology = new QComboBox(this);
    cboSymbology->setObjectName(QStringLiteral("cboSymbology"));
    for (Symbology s : Symbologies)
        cboSymbology->addItem(symbologyName(s));
    chkHumanReadable = new QCheckBox(QStringLiteral("Klartext"), this);
    chkHumanReadable->setObjectName(QStringLiteral("chkHumanReadable"));
    spnLineWidth = mmBox(this, "spnLineWidth", 0, 20);
    spnLineWidth->setDecimals(2);
    spnLineWidth->setSingleStep(0.1);

    auto *props = new QGroupBox(QStringLiteral("Eigenschaften"), this);
    auto *form = new QFormLayout(props);
    form->addRow(QStringLiteral("Links:"), spnX);
    form->addRow(QStringLiteral("Oben:"), spnY);
    form->addRow(QStringLiteral("Breite:"), spnWidth);
    form->addRow(QStringLiteral("Höhe:"), spnHeight);
    form->addRow(QStringLiteral("Inhalt:"), txtTemplate);
    form->addRow(QStringLiteral("Schrift:"), cboFont);
    form->addRow(QStringLiteral("Größe:"), spnFontSize);
    auto *style = new QHBoxLayout;
    style->addWidget(chkBold);
    style->addWidget(chkItalic);
    form->addRow(QString(), style);
    form->addRow(QStringLiteral("Ausrichtung:"), cboAlign);
    form->addRow(QString(), chkWrap);
    form->addRow(QStringLiteral("Variable:"), cboVariable);
    form->addRow(QStringLiteral("Barcodeart:"), cboSymbology);
    form->addRow(QString(), chkHumanReadable);
    form->addRow(QStringLiteral("Linienstärke:"), spnLineWidth);

    // Each box changes only its own property, so the rounding of another box
    // never alters what the user did not touch.
    auto box = [this](QDoubleSpinBox *spin, void (QRectF::*set)(qreal)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, set](double v) {
            if (m_loading || !m_model.selectedObject())
                return;
            QRectF b = m_model.selectedObject()->box;
            (b.*set)(v);
            m_model.setSelectedBox(b);
        });
    };
    // The move functions keep width and height; setLeft and setTop would hold the opposite edge
    // and change the size.
    box(spnX, &QRectF::moveLeft);
    box(spnY, &QRectF::moveTop);
    box(spnWidth, &QRectF::setWidth);
    box(spnHeight, &QRectF::setHeight);
    // The slots below hold a copy of this lambda, because they run long after buildUi has
    // returned. It captures just the dialog.
    auto edit = [this](const std::function<void(LabelObject &)> &change) {
        if (!m_loading)
            m_model.editSelected(change);
    };
    // textEdited is emitted for the user's typing only, not for the setText in loadProperties.
    connect(txtTemplate, &QLineEdit::textEdited, this,
            [edit](const QString &t) { edit([&](LabelObject &o) { o.textTemplate = t; }); });
    connect(cboFont, &QFontComboBox::currentFontChanged, this,
            [edit](const QFont &f) { edit([&](LabelObject &o) { o.fontFace = f.family(); }); });
    connect(spnFontSize, &QDoubleSpinBox::valueChanged, this,
            [edit](double v) { edit([&](LabelObject &o) { o.fontSize = v; }); });
    connect(chkBold, &QCheckBox::toggled, this, [edit](bool on) { edit([&](LabelObject &o) { o.bold = on; }); });
    connect(chkItalic, &QCheckBox::toggled, this,
            [edit](bool on) { edit([&](LabelObject &o) { o.italic = on; }); });
    connect(cboAlign, &QComboBox::currentIndexChanged, this,
            [edit](int i) { edit([&](LabelObject &o) { o.align = static_cast<Align>(std::clamp(i, 0, 2)); }); });
    connect(chkWrap, &QCheckBox::toggled, this, [edit](bool on) { edit([&](LabelObject &o) { o.wrap = on; }); });
    connect(cboVariable, &QComboBox::currentTextChanged, this,
            [edit](const QString &t) { edit([&](LabelObject &o) { o.variable = t; }); });
    connect(cboSymbology, &QComboBox::currentIndexChanged, this, [edit](int i) {
        // A combo box reports -1 when it has no current entry; the limit turns that into the first
        // one and keeps the table access in range.
        edit([&](LabelObject &o) { o.symbology = Symbologies[std::clamp(i, 0, 4)]; });
    });
    connect(chkHumanReadable, &QCheckBox::toggled, this,
            [edit](bool on) { edit([&](LabelObject &o) { o.humanReadable = on; }); });
    connect(spnLineWidth, &QDoubleSpinBox::valueChanged, this,
            [edit](double v) { edit([&](LabelObject &o) { o.lineWidth = v; }); });

    auto *labelPage = new QWidget(this);
    auto *labelLayout = new QHBoxLayout(labelPage);
    auto *canvasArea = new QScrollArea(labelPage);
    canvasArea->setObjectName(QStringLiteral("scrLabel"));
    canvasArea->setWidget(picLabel);
    // The canvas sets its own size from the label and the scale; a resizable scroll area would
    // stretch it to the visible area.
    canvasArea->setWidgetResizable(false);
    canvasArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvasArea->setBackgroundRole(QPalette::Mid);
    labelLayout->addWidget(canvasArea, 1);
    labelLayout->addWidget(props);

    // Media page
    cboPaper = new QComboBox(this);
    cboPaper->setObjectName(QStringLiteral("cboPaper"));
    // The first entry added becomes current and emits the index signal, so the entries are added
    // before the handler is connected. The paper code travels as item data, which makes the order
    // of the entries free.
    cboPaper->addItem(QStringLiteral("A4"), PaperA4);
    cboPaper->addItem(QStringLiteral("Letter"), PaperLetter);
    cboPaper->addItem(QStringLiteral("Benutzerdefiniert"), PaperUser);
    spnPaperWidth = mmBox(this, "spnPaperWidth", 1, 2000);
    spnPaperHeight = mmBox(this, "spnPaperHeight", 1, 2000);
    spnLabelWidth = mmBox(this, "spnLabelWidth", 1, 2000);
    spnLabelHeight = mmBox(this, "spnLabelHeight", 1, 2000);
    spnColumns = new QSpinBox(this);
    spnColumns->setObjectName(QStringLiteral("spnColumns"));
    spnColumns->setRange(1, 100);
    spnRows = new QSpinBox(this);
    spnRows->setObjectName(QStringLiteral("spnRows"));
    spnRows->setRange(1, 100);
    spnMarginLeft = mmBox(this, "spnMarginLeft", 0, 2000);
    spnMarginTop = mmBox(this, "spnMarginTop", 0, 2000);
    spnGapX = mmBox(this, "spnGapX", 0, 2000);
    spnGapY = mmBox(this, "spnGapY", 0, 2000);
    auto *mediaPage = new QWidget(this);
    auto *mediaForm = new QFormLayout(mediaPage);
    mediaForm->addRow(QStringLiteral("Papier:"), cboPaper);
    mediaForm->addRow(QStringLiteral("Papierbreite:"), spnPaperWidth);
    mediaForm->addRow(QStringLiteral("Papierhöhe:"), spnPaperHeight);
    mediaForm->addRow(QStringLiteral("Etikettbreite:"), spnLabelWidth);
    mediaForm->addRow(QStringLiteral("Etiketthöhe:"), spnLabelHeight);
    mediaForm->addRow(QStringLiteral("Spalten:"), spnColumns);
    mediaForm->addRow(QStringLiteral("Zeilen:"), spnRows);
    mediaForm->addRow(QStringLiteral("Rand links:"), spnMarginLeft);
    mediaForm->addRow(QStringLiteral("Rand oben:"), spnMarginTop);
    mediaForm->addRow(QStringLiteral("Abstand waagerecht:"), spnGapX);
    mediaForm->addRow(QStringLiteral("Abstand senkrecht:"), spnGapY);
    cmdSingleLabel = button(this, "cmdSingleLabel", QStringLiteral("Einzeletikett (Etikettendrucker)"));
    connect(cmdSingleLabel, &QPushButton::clicked, this, [this] {
        m_model.useSingleLabelMedium();
        // The media fields do not follow the model's signal, so they are filled again here.
        loadMedia();
    });
    mediaForm->addRow(QString(), cmdSingleLabel);
    // As with the properties, each box changes only its own value.
    connect(cboPaper, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        Media m = m_model.project().media;
        m.paperCode = cboPaper->currentData().toInt();
        m_model.setMedia(m);
        // Enables or locks the paper size fields for the new choice. Their stored values are not
        // changed by choosing another paper.
        loadMedia();
    });
    // The member pointer selects the one field that a box changes. The rest of the medium is taken
    // from the model at the time of the change, not from the other boxes.
    auto length = [this](QDoubleSpinBox *spin, double Media::*field) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, field](double v) {
            if (m_loading)
                return;
            Media m = m_model.project().media;
            m.*field = v;
            m_model.setMedia(m);
        });
    };
    length(spnPaperWidth, &Media::paperWidth);
    length(spnPaperHeight, &Media::paperHeight);
    length(spnLabelWidth, &Media::labelWidth);
    length(spnLabelHeight, &Media::labelHeight);
    length(spnMarginLeft, &Media::marginLeft);
    length(spnMarginTop, &Media::marginTop);
    length(spnGapX, &Media::gapX);
    length(spnGapY, &Media::gapY);
    auto count = [this](QSpinBox *spin, int Media::*field) {
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (m_loading)
                return;
            Media m = m_model.project().media;
            m.*field = v;
            m_model.setMedia(m);
        });
    };
    count(spnColumns, &Media::columns);
    count(spnRows, &Media::rows);

    // Preview page
    mainPrinterView = new print::PrintPreview(this);
    mainPrinterView->setObjectName(QStringLiteral("mainPrinterView"));
    // The view gets a plain pointer; m_sheet keeps the ownership.
    mainPrinterView->setSurface(m_sheet.get());

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    // The preview must stay the third page: the slot below and the one in the constructor test for
    // index 2.
    tabPages->addTab(labelPage, QStringLiteral("Etikett"));
    tabPages->addTab(mediaPage, QStringLiteral("Medium"));
    tabPages->addTab(mainPrinterView, QStringLiteral("Vorschau"));
    connect(tabPages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2)
            refreshPreview();
    });

    cmdSave = button(this, "cmdSave", QStringLiteral("Speichern"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Abbrechen"));
    connect(cmdSave, &QPushButton::clicked, this, &DesignerDialog::save);
    connect(cmdCancel, &QPushButton::clicked, this, &DesignerDialog::reject);
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(cmdSave);
    foot->addWidget(cmdCancel);

    auto *middle = new QHBoxLayout;
    middle->addWidget(varBox);
    middle->addWidget(tabPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(middle, 1);
    layout->addLayout(foot);
    resize(1140, 640);
}

// Fills the fields from the selected object and enables those that apply to its kind. Setting
// values emits the same signals as the user's input, so m_loading is set for the whole run;
// otherwise rounded values would be written back, for example 2.345 mm as a value with two
// decimals.
void DesignerDialog::loadProperties()
{
    m_loading = true;
    const LabelObject *o = m_model.selectedObject();
    const bool any = o != nullptr;
    const bool text = any && o->kind == ObjectKind::Text;
    const bool barcode = any && o->kind == ObjectKind::Barcode;
    const bool stroke = any && (o->kind == ObjectKind::Line || o->kind == ObjectKind::Frame);
    for (QWidget *w : std::initializer_list<QWidget *>{spnX, spnY, spnWidth, spnHeight})
        w->setEnabled(any);
    txtTemplate->setEnabled(text);
    cboAlign->setEnabled(text);
    chkWrap->setEnabled(text);
    for (QWidget *w : std::initializer_list<QWidget *>{cboFont, spnFontSize, chkBold, chkItalic})
        w->setEnabled(text || barcode);
    cboVariable->setEnabled(barcode);
    cboSymbology->setEnabled(barcode);
    chkHumanReadable->setEnabled(barcode);
    spnLineWidth->setEnabled(stroke);
    cmdDelete->setEnabled(any);
    if (o) {
        spnX->setValue(o->box.x());
        spnY->setValue(o->box.y());
        spnWidth->setValue(o->box.width());
        spnHeight->setValue(o->box.height());
        // Setting the text moves the cursor to its end. While the user types, the model already
        // holds the same text, so skipping the call keeps the cursor in place in the middle of a
        // line.
        if (txtTemplate->text() != o->textTemplate)
            txtTemplate->setText(o->textTemplate);
        cboFont->setCurrentFont(QFont(o->fontFace));
        spnFontSize->setValue(o->fontSize);
        chkBold->setChecked(o->bold);
        chkItalic->setChecked(o->italic);
        cboAlign->setCurrentIndex(static_cast<int>(o->align));
        chkWrap->setChecked(o->wrap);
        cboVariable->setCurrentText(o->variable);
        cboSymbology->setCurrentIndex(static_cast<int>(o->symbology));
        chkHumanReadable->setChecked(o->humanReadable);
        spnLineWidth->setValue(o->lineWidth);
    } else {
        // The other fields keep the last object's values, but they are disabled and their handlers
        // do nothing without a selection.
        txtTemplate->clear();
    }
    m_loading = false;
}

void DesignerDialog::loadMedia()
{
    // Without the guard the first setValue could replace the medium that the reference below still
    // reads from.
    m_loading = true;
    const Media &m = m_model.project().media;
    // An unknown paper code gives -1 and is shown as the first entry; the model keeps its code.
    cboPaper->setCurrentIndex(std::max(0, cboPaper->findData(m.paperCode)));
    spnPaperWidth->setValue(m.paperWidth);
    spnPaperHeight->setValue(m.paperHeight);
    spnPaperWidth->setEnabled(m.paperCode == PaperUser);
    spnPaperHeight->setEnabled(m.paperCode == PaperUser);
    spnLabelWidth->setValue(m.labelWidth);
    spnLabelHeight->setValue(m.labelHeight);
    spnColumns->setValue(m.columns);
    spnRows->setValue(m.rows);
    spnMarginLeft->setValue(m.marginLeft);
    spnMarginTop->setValue(m.marginTop);
    spnGapX->setValue(m.gapX);
    spnGapY->setValue(m.gapY);
    m_loading = false;
}

void DesignerDialog::refreshPreview()
{
    m_sheet->setEndedDocument(m_model.sheetDocument());
}

void DesignerDialog::insertSelectedVariable()
{
    const QListWidgetItem *item = lstVariables->currentItem();
    if (!item)
        return;
    const LabelObject *o = m_model.selectedObject();
    // The cursor counts only for a selected text object without marked text. In the other cases -1
    // makes insertVariable append the placeholder at the end.
    const int cursor = o && o->kind == ObjectKind::Text && txtTemplate->hasSelectedText() == false
        ? txtTemplate->cursorPosition()
        : -1;
    // The model signals during this call, and loadProperties then sets the new text with the
    // cursor at its end. The cursor can therefore be put behind the placeholder only afterwards.
    const int after = m_model.insertVariable(item->text(), cursor);
    if (after >= 0)
        txtTemplate->setCursorPosition(after);
}

void DesignerDialog::addPicture()
{
    ui::FileRequest request;
    request.mode = ui::FileDialogMode::Open;
    request.title = QStringLiteral("Bild einfügen");
    request.filter = QStringLiteral("Bilder (*.png;*.bmp;*.jpg)|*.png;*.bmp;*.jpg;*.jpeg");
    request.owner = this;
    QString path;
    try {
        path = ui::fileDialog(request);
    } catch (const AppError &e) {
        // Closing the file dialog without a choice arrives as an error with this number and ends
        // the action quietly; other errors go on to the caller.
        if (e.number() == err::DialogCancelled)
            return;
        throw;
    }
    const QImage image(path);
    // QImage reports an unreadable file as a null image. Tested before the model is called, so no
    // empty object is added.
    if (image.isNull()) {
        ui::msgBox(QStringLiteral("Das Bild \"%1\" konnte nicht gelesen werden.").arg(path), ui::Buttons::OK,
                   ui::Icon::Exclamation, windowTitle(), 1, this);
        return;
    }
    m_model.addPicture(image);
}

void DesignerDialog::save()
{
    try {
        m_model.save(m_path);
    } catch (const AppError &e) {
        ui::msgBox(QStringLiteral("Die Etikettvorlage konnte nicht gespeichert werden.\n\n%1").arg(e.description()),
                   ui::Buttons::OK, ui::Icon::Critical, windowTitle(), 1, this);
        // The dialog stays open with all edits, so the user can try again or cancel.
        return;
    }
    // Closes through accept, which does not pass the question in reject.
    accept();
}

// Cancel, Escape and closing the window all end here. The question appears only with unsaved
// changes, and any answer but Yes keeps the dialog open.
void DesignerDialog::reject()
{
    if (m_model.isDirty()
        && ui::msgBox(QStringLiteral("Die Änderungen an der Etikettvorlage wurden nicht gespeichert. Möchten Sie "
                                     "sie verwerfen?"),
                      ui::Buttons::YesNo, ui::Icon::Question, windowTitle(), 2, this)
               != ui::Answer::Yes)
        return;
    QDialog::reject();
}

} // namespace vtr::labels
