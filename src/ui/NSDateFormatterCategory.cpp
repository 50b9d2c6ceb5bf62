#include "ui/NSDateFormatterCategory.h"

NSDateFormatter dateFormatterWithFormat(std::string_view pattern) {
  return NSDateFormatter(pattern);
}
