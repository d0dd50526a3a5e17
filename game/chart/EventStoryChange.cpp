/*
 * Sets the switch's picture by the toggle's value, but shows its own view and hides the other on
 * either value.
 */
#include "game/chart/EventStoryChange.h"

#include "platform/ui/Image.h"

void EventStoryChange::OnStoryToggle(bool change) {
    if (auto* image = GetComponent<ui::Image>())
        image->sprite(change ? SelectedButton : UnSelectedButton);
    if (MyStoryView) MyStoryView->SetActive(true);
    if (OtherStoryView) OtherStoryView->SetActive(false);
}
