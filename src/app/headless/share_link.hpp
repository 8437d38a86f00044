// The replay link of a recording, as the page makes it: the recording's text
// compressed with raw deflate (RFC 1951) and written in base64url (RFC 4648,
// no padding) after "#replay=", the page's fragment, which no server sees.
// The page (web/share.js) opens such a link and plays the recording back.
#pragma once

#include <string>
#include <string_view>

namespace zorvano {

// "#replay=" and the recording's text compressed and encoded.
[[nodiscard]] std::string ReplayFragment(std::string_view recording);

// The link relative to the page's folder: "index.html" and the fragment.
[[nodiscard]] std::string ReplayLink(std::string_view recording);

} // namespace zorvano
