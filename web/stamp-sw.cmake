# Writes the page's service worker stamped with the version of the folder:
# a digest of its other files, so that a new build is a new service worker.
#   cmake -DSOURCE=sw.js -DOUTPUT=www/sw.js -DFILES="a|b|..." -P stamp-sw.cmake
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
foreach(f IN LISTS files)
  file(SHA256 "${f}" digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 KORVEN_PAGE_VERSION)
configure_file("${SOURCE}" "${OUTPUT}" @ONLY)
