// How a response's media type and charset are told to w3m: its -T type and its -I charset
// name. Pure functions; own nothing.
#pragma once

// "text/html" for HTML (also when no type was given, as a form's answer is a page),
// "text/plain" for everything else, so nothing is handed on as a type of its own.
const char* w3m_type(const char* media_type);

// The charset name that w3m knows for `charset`: the Japanese codes by all their usual
// names, UTF-8, and other names passed on as they are when they look like a charset name.
// nullptr when there is none to give, so that w3m finds the code itself.
const char* w3m_charset(const char* charset);
