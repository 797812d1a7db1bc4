/*
 * Keeps one owning pointer that is filled on demand; replacing the engine destroys the previous
 * one, so references handed out earlier must not be used afterwards.
 */
#include "app/kit/MainLabel.h"

#include "platform/labels/Engine.h"

namespace {

std::unique_ptr<vtr::labels::LabelEngine> &current()
{
    static std::unique_ptr<vtr::labels::LabelEngine> engine;
    return engine;
}

} // namespace

vtr::labels::LabelEngine &mainLabel()
{
    auto &e = current();
    if (!e)
        e = std::make_unique<vtr::labels::Engine>();
    return *e;
}

void setMainLabel(std::unique_ptr<vtr::labels::LabelEngine> engine)
{
    current() = std::move(engine);
}
