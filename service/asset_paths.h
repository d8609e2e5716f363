#pragma once

#include <QString>

namespace velmo::service {

// Finds `relative` (e.g. "data/poems_corpus.json") in the asset bundle: the
// directory named by VELMO_ASSETS_DIR, then the source tree, then the
// installed data directory. When no candidate holds it, the path under the
// first candidate is returned so error messages name a sensible place.
QString resolveAssetPath(const QString& relative);

// $XDG_CACHE_HOME/velmo-service (or ~/.cache/velmo-service).
QString defaultCacheDir();

} // namespace velmo::service
