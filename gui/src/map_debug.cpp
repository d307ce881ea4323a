/*
 * Draws the Map debug page: an Enable box and a Show all button above a view of the page's
 * MapDebugScene, with one label for each robot beside it. Checking Enable asks the device, through
 * simulationDirectExec with the MapDebug role, to turn map debug output on, and it also enables
 * Show all. While the box stays checked, the dialog passes each update to refresh, which copies
 * the newest debug values into the scene. Unchecking turns the output off, hides the drawing and
 * turns every robot label red. A robot's label is green while its latest pose is not null.
 */
#include "map_debug.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "debug_values.h"
#include "dialog.h"
#include "tavrin/vocabulary/device_variables.h"
#include "velk/qt/graphics/simple_view.h"

using velk::navigation::Pose;
using velk::navigation::PoseList;
namespace state = tavrin::vocabulary::state;

namespace {
// QLabel draws its text in the palette's WindowText role, so changing only that role recolours the
// text.
void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}
}  // namespace

MapDebug::MapDebug(Dialog* dialog)
    : dialog_(dialog),
      enableCb_(new QCheckBox(this)),
      view_(new velk::qt::graphics::SimpleView(this)),
      showAll_(new QPushButton(this)) {
    view_->setScene(&scene_);
    // Show all has something to fit only once drawing is on, so it starts disabled.
    showAll_->setEnabled(false);
    for (QLabel*& label : robotLabels_) {
        label = new QLabel(this);
        // Labels start red, the colour a null pose gets.
        setTextColour(*label, Qt::red);
    }

    auto* controls = new QHBoxLayout;
    controls->addWidget(enableCb_);
    controls->addWidget(showAll_);
    controls->addStretch();
    auto* labels = new QVBoxLayout;
    for (QLabel* label : robotLabels_) labels->addWidget(label);
    labels->addStretch();
    auto* drawing = new QHBoxLayout;
    drawing->addWidget(view_);
    drawing->addLayout(labels);
    auto* page = new QVBoxLayout(this);
    page->addLayout(controls);
    page->addLayout(drawing);

    connect(enableCb_, SIGNAL(toggled(bool)), this, SLOT(on_enableCb_toggled(bool)));
    connect(showAll_, SIGNAL(clicked()), this, SLOT(on_showAll_clicked()));
}

void MapDebug::retranslate() {
    enableCb_->setText(dialog_->trans("Enable"));
    showAll_->setText(dialog_->trans("Show all"));
    for (int i = 0; i < MapDebugScene::Robots; ++i)
        robotLabels_[i]->setText(tr("Vandrel %1").arg(i));
}

bool MapDebug::isDrawing() const {
    return enableCb_->isChecked();
}

void MapDebug::refresh(const plugin::gui::HistoryBundle& bundle) {
    // A value changes the scene only when the bundle carries history for it; otherwise the scene
    // keeps what it last showed.
    if (const auto pose = latestState<Pose>(bundle, state::TurnedPart)) scene_.setTurnedPart(*pose);
    if (const auto balls = latestState<PoseList>(bundle, state::Balls)) scene_.setBalls(*balls);
    if (const auto corners = latestState<PoseList>(bundle, state::Workspace))
        scene_.setWorkspace(*corners);
    // Robot i takes state::robot(i) and is drawn with the label at the same index.
    for (int i = 0; i < MapDebugScene::Robots; ++i)
        if (const auto pose = latestState<Pose>(bundle, state::robot(i)))
            setRobot(i, *pose);
}

void MapDebug::setRobot(int index, const Pose& pose) {
    scene_.setRobot(index, pose);
    // The label colour follows only the null flag, even when the scene cannot place the pose.
    setTextColour(*robotLabels_[index], pose.isNull ? Qt::red : Qt::green);
}

void MapDebug::on_enableCb_toggled(bool checked) {
    dialog_->simulationDirectExec(Variant(static_cast<int>(SimulationDirectExecRole::MapDebug)),
                                  Variant(checked));
    showAll_->setEnabled(checked);
    // Switching off clears the drawing, so stale positions are not left on screen until the next
    // enable.
    if (!checked) clearDrawing();
}

void MapDebug::clearDrawing() {
    scene_.hideAll();
    for (QLabel* label : robotLabels_) setTextColour(*label, Qt::red);
}

void MapDebug::on_showAll_clicked() {
    const QRectF bounds = scene_.drawingBounds();
    // Bounds are empty when nothing is visible, and fitting is then skipped so the view keeps its
    // zoom.
    if (!bounds.isEmpty()) view_->fitInView(bounds, Qt::KeepAspectRatio);
}
