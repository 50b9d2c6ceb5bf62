// UIViewControllerDismissKeyboard: lets a screen close the keyboard with a
// tap anywhere. While the platform keyboard shows, a tap recogniser sits on
// the controller's view; its tap ends editing there.
//
// Ownership: the observations hold the recogniser and only a weak reference
// to the controller, and end with the controller. Thread: main.
#pragma once

class UIViewController;

void setupForDismissKeyboard(UIViewController& controller);
// Forces any field in the controller's view to resign.
void tapAnywhereToDismissKeyboard(UIViewController& controller);
