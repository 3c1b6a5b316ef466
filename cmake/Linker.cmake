# LLVM's linker where it is installed (scripts/setup installs it): it links the large test programs
# several times faster than GNU ld, most of all the sanitized ones with their line tables.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld OSTREL_HAS_LLD)
if(OSTREL_HAS_LLD)
    add_link_options(-fuse-ld=lld)
endif()
