/*
 * Makes date formatters by value; the default one goes through the pattern factory with a fixed
 * layout.
 */
#include "ui/NSDateFormatterCategory.h"

NSDateFormatter dateFormatter() {
  return NSDateFormatter();
}

NSDateFormatter dateFormatterWithFormat(std::string_view pattern) {
  return NSDateFormatter(pattern);
}

NSDateFormatter defaultDateFormatter() {
  return dateFormatterWithFormat("yyyy-MM-dd HH:mm:ss");
}
