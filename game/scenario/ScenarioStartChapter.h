#pragma once
// Marks the object a chapter's scenario starts from in the story scene; it carries no behaviour.

#include "platform/engine/Component.h"

class ScenarioStartChapter : public engine::Component {};
