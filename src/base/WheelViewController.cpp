/*
 * Supplies a default constructor that adds no work of its own.
 */
#include "base/WheelViewController.h"

WheelViewController::WheelViewController() = default;
