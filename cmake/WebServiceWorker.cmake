# Writes the page's service worker, site/sw.js, from its template: every file
# of the site (but the worker itself) in its list, and a version made of their
# contents, so that a build that changes any of them is a new worker.
#   cmake -DSITE=build-web/site -DTEMPLATE=src/web/sw.js.in -P cmake/WebServiceWorker.cmake
get_filename_component(SITE "${SITE}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(sums "")
set(quoted "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  list(APPEND quoted "'${f}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 AR_SITE_VERSION)
list(JOIN quoted ", " AR_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
