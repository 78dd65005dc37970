# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE). The
# project publishes no address, so the Debian package's maintainer is whoever
# makes the package: AAF_PACKAGE_MAINTAINER given at configure time, else
# DEBFULLNAME and DEBEMAIL as the Debian tools read them ("Name <address>" in
# DEBEMAIL alone also does). Without one no package is made: Debian rejects a
# maintainer field without an address.
if(CPACK_GENERATOR STREQUAL "DEB")
    if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
        if("$ENV{DEBEMAIL}" MATCHES "<")
            set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
        else()
            set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
        endif()
    endif()
    string(STRIP "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" CPACK_DEBIAN_PACKAGE_MAINTAINER)
    if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>$")
        message(FATAL_ERROR
            "The Debian package needs its maintainer as \"Name <address>\", and "
            "'${CPACK_DEBIAN_PACKAGE_MAINTAINER}' is not one: set DEBFULLNAME and DEBEMAIL, "
            "or configure with -DAAF_PACKAGE_MAINTAINER=\"Name <address>\".")
    endif()
endif()
