#include "platform/locale_charset.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

bool is_utf8_codeset(const char* codeset) {
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool locale_is_utf8() {
  // The same look-up as setlocale(LC_CTYPE, ""), into a locale object of its own.
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return false;  // not installed: the C locale holds
  bool utf8 = is_utf8_codeset(nl_langinfo_l(CODESET, user));
  freelocale(user);
  return utf8;
}
