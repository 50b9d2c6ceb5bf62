/*
 * Defines the search object's constructor and destructor out of line, both defaulted.
 */
#include "platform/services/MKNearbySearch.h"

MKNearbySearch::MKNearbySearch() = default;
MKNearbySearch::~MKNearbySearch() = default;
