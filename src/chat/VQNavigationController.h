// VQNavigationController: the chat kit's navigation controller; it adds
// nothing to the platform's. Made with
// UINavigationController::initWithRootViewController<VQNavigationController>.
//
// Ownership: shared like any controller. Thread: main.
#pragma once

#include "platform/ui/UINavigationController.h"

class VQNavigationController : public UINavigationController {};
