# Run by cpack once the files are staged (CPACK_PRE_BUILD_SCRIPTS): the Debian
# package gets the changelog a native package carries, one entry for the
# version, signed by the package's maintainer and dated with the release.
if(CPACK_GENERATOR STREQUAL "DEB")
    execute_process(COMMAND date -u -R -d "${CPACK_AAF_RELEASE_DATE}"
        OUTPUT_VARIABLE released OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(doc "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
    file(WRITE "${doc}/changelog"
        "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
        "\n"
        "  * Release ${CPACK_PACKAGE_VERSION}.\n"
        "\n"
        " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${released}\n")
    execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endif()
