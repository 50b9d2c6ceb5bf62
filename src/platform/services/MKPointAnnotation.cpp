#include "platform/services/MKPointAnnotation.h"

MKPointAnnotation::MKPointAnnotation() = default;
MKPointAnnotation::~MKPointAnnotation() = default;
