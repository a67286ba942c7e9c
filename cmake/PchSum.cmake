# Writes the checksum ccache hashes in place of a precompiled header (pch_external_checksum): the
# SHA-256 of the header's preprocessed text with its macro definitions, the same in every folder,
# where the precompiled header itself holds the folder's own paths.
#   cmake -DTEXT=<preprocessed text> -DSUM=<header.pch.sum> -P PchSum.cmake
file(SHA256 "${TEXT}" sum)
if(EXISTS "${SUM}")
  file(READ "${SUM}" old)
  if(old STREQUAL sum)
    return()
  endif()
endif()
file(WRITE "${SUM}" "${sum}")
