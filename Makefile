# quenfel without CMake: GNU make and a C++20 compiler (g++ 12 or clang++ 14 and later, or
# MinGW-w64 for Windows programs).
#
#   make -j                              quenfel32 and quenfel64, here
#   make -j EXE=NAME [CXX=COMPILER]      one program, left here as NAME (NAME.exe for Windows):
#                                        quenfel32 when NAME starts with "quenfel32", else
#                                        quenfel64, unless PROGRAM=quenfel32|quenfel64 says
#   make -j pgo [EXE=NAME]               the same with profile-guided optimisation
#   make clean                           removes what this Makefile made
#
# NAME is a plain file name, made here: letters, digits and . _ - + (not starting with -),
# and no file this Makefile did not make (a program it made is built again).
#
# The flags are the CMake Release build's, so both builds search alike and bench alike (the
# counts are in bench/signature.txt). CXXFLAGS, CPPFLAGS and LDFLAGS given here are added
# after them. Release objects are compiled through ccache where it is installed (CCACHE= for
# none): a later build of the same sources and flags, in any copy of them, takes its objects
# from the cache; a profile-guided one, those of the same folder and the same profile.

# ---------------------------------------------------------------------------------------
# The folders each program is built from, as in CMakeLists.txt: every .cpp in them, except
# the entry points (main32.cpp, main64.cpp), found by name anywhere under src/. The objects
# are linked in CMake's order (entry point, shell, board, search, eval), so that both builds
# give the same program.
SHELL_DIRS := src/shell
MAILBOX_DIRS := src/mailbox src/mailbox/board src/mailbox/movegen src/mailbox/eval
BITBOARD_DIRS := src/bitboard src/bitboard/board src/bitboard/movegen src/bitboard/eval
SEARCH_DIRS := src/search
EVAL_DIRS := src/eval src/core
INCLUDE_DIRS := src
SIGNATURE := bench/signature.txt
OBJ_ROOT := build-make
CCACHE ?= $(shell command -v ccache 2>/dev/null)

DIRS_quenfel32 := $(SHELL_DIRS) $(MAILBOX_DIRS) $(SEARCH_DIRS) $(EVAL_DIRS)
DIRS_quenfel64 := $(SHELL_DIRS) $(BITBOARD_DIRS) $(SEARCH_DIRS) $(EVAL_DIRS)
SIGNATURE_quenfel32 := mailbox
SIGNATURE_quenfel64 := bitboard
PROGRAMS := quenfel32 quenfel64

# ---------------------------------------------------------------------------------------
# The compiler: g++ or clang++ (by what it says it is), and whether it makes Windows programs.
CXX_VERSION := $(shell $(CXX) --version)
CXX_TARGET := $(shell $(CXX) -dumpmachine)
ifneq ($(findstring clang,$(CXX_VERSION)),)
  COMPILER := clang
else
  COMPILER := gcc
endif
ifneq ($(or $(findstring mingw,$(CXX_TARGET)),$(findstring cygwin,$(CXX_TARGET)),$(findstring windows,$(CXX_TARGET))),)
  WINDOWS := 1
  SUFFIX := .exe
else
  WINDOWS :=
  SUFFIX :=
endif

OPT_FLAGS := -O3 -DNDEBUG
WARN_FLAGS := -Wall -Wextra -Wno-unused-parameter
# Link-time optimisation as the CMake build has it: full LTO for clang (its ThinLTO drops the
# chooser of the popcnt clones), none with MinGW-w64, whose linker warns about every inline
# variable under it.
ifeq ($(WINDOWS),1)
  LTO_FLAGS :=
else ifeq ($(COMPILER),clang)
  LTO_FLAGS := -flto=full
else
  LTO_FLAGS := -flto=auto -fno-fat-lto-objects
endif
# Windows programs carry the C++ runtime and the thread library, so they need no MinGW DLLs,
# and no symbols.
ifeq ($(WINDOWS),1)
  LINK_FLAGS := -static -s
else
  LINK_FLAGS :=
endif

# ---------------------------------------------------------------------------------------
# EXE: a plain file name, which make, the shell and make clean all take as it is. Anything
# else is refused before a file is written: a blank or a quote would split or break the
# commands, a wildcard or a slash would make the program, or make clean's removal, reach
# other files.
NAME_CHARS := a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M N O P Q R S T U V W X Y Z \
              0 1 2 3 4 5 6 7 8 9 . _ - +
without_chars = $(if $(2),$(call without_chars,$(subst $(firstword $(2)),,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
MADE_LIST := $(OBJ_ROOT)/made.txt
MADE := $(shell cat $(MADE_LIST) 2>/dev/null)
# The name as given, before make would expand a $ in it.
EXE_TEXT := $(value EXE)
EXE_REFUSED = $(error EXE=$(EXE_TEXT) refused: a program's name here is a plain file name of letters, digits and . _ - +, $(1))
ifneq ($(EXE_TEXT),)
  ifneq ($(words $(EXE_TEXT)),1)
    $(call EXE_REFUSED,without blanks)
  else ifneq ($(call without_chars,$(EXE_TEXT),$(NAME_CHARS)),)
    $(call EXE_REFUSED,not $(call without_chars,$(EXE_TEXT),$(NAME_CHARS)))
  else ifneq ($(filter -% . ..,$(EXE_TEXT)),)
    $(call EXE_REFUSED,not starting with - nor . or .. alone)
  endif
endif

# ---------------------------------------------------------------------------------------
# What to build: PROGRAM, else chosen by EXE's name.
ifneq ($(EXE),)
  PROGRAM ?= $(if $(filter quenfel32%,$(notdir $(EXE))),quenfel32,quenfel64)
  ifeq ($(filter $(PROGRAM),$(PROGRAMS)),)
    $(error PROGRAM must be quenfel32 or quenfel64, not '$(PROGRAM)')
  endif
  # NAME.exe for a Windows program (NAME as it is when it ends in .exe already).
  OUTPUTS := $(if $(SUFFIX),$(EXE:.exe=).exe,$(EXE))
  OUTPUT_PROGRAM_$(OUTPUTS) := $(PROGRAM)
  BUILT := $(PROGRAM)
else ifneq ($(PROGRAM),)
  ifeq ($(filter $(PROGRAM),$(PROGRAMS)),)
    $(error PROGRAM must be quenfel32 or quenfel64, not '$(PROGRAM)')
  endif
  OUTPUTS := $(PROGRAM)$(SUFFIX)
  OUTPUT_PROGRAM_$(OUTPUTS) := $(PROGRAM)
  BUILT := $(PROGRAM)
else
  OUTPUTS := $(addsuffix $(SUFFIX),$(PROGRAMS))
  $(foreach p,$(PROGRAMS),$(eval OUTPUT_PROGRAM_$(p)$(SUFFIX) := $(p)))
  BUILT := $(PROGRAMS)
endif

# ---------------------------------------------------------------------------------------
# Sources. rwildcard DIR,PATTERN: the files under DIR (at any depth) whose names match.
rwildcard = $(foreach d,$(wildcard $(1:=/*)),$(call rwildcard,$(d),$(2)) $(filter $(subst *,%,$(2)),$(d)))
ENTRY_quenfel32 := $(strip $(call rwildcard,src,*/main32.cpp))
ENTRY_quenfel64 := $(strip $(call rwildcard,src,*/main64.cpp))
ENTRIES := $(foreach p,$(PROGRAMS),$(ENTRY_$(p)))
# What a program says of itself (--version), linked right after its entry point as in CMake.
VERSION_SOURCE := src/shell/version.cpp
sources_of = $(ENTRY_$(1)) $(VERSION_SOURCE) $(filter-out $(ENTRIES) $(VERSION_SOURCE),$(foreach d,$(DIRS_$(1)),$(sort $(wildcard $(d)/*.cpp))))
$(foreach p,$(PROGRAMS),$(if $(filter 1,$(words $(ENTRY_$(p)))),,$(error expected one $(p:quenfel%=main%).cpp under src/, found '$(ENTRY_$(p))')))

# Build modes: release (default), pgo-generate (instrumented) and pgo-use. The objects of each
# compiler and mode go to a folder of their own under OBJ_ROOT; the profile-guided ones to
# one per program, as each program's run trains its own objects.
MODE ?= release
CXX_TAG := $(subst /,_,$(subst $() ,_,$(strip $(CXX))))
ifeq ($(MODE),release)
  OBJ_DIR = $(OBJ_ROOT)/$(CXX_TAG)
  MODE_FLAGS :=
  COMPILE_CACHE = $(CCACHE)
else
  # Through ccache too: an instrumented object names the folder its counts go to, which
  # ccache hashes, and an object built with a profile is keyed by the profile's contents,
  # which are the same from run to run (below).
  COMPILE_CACHE = $(CCACHE)
  ifeq ($(filter $(MODE),pgo-generate pgo-use),)
    $(error MODE must be release, pgo-generate or pgo-use, not '$(MODE)')
  endif
  ifneq ($(words $(BUILT)),1)
    $(error MODE=$(MODE) builds one program: give PROGRAM or EXE)
  endif
  OBJ_DIR = $(OBJ_ROOT)/$(CXX_TAG)-pgo-$(BUILT)
  PROFILE_DIR = $(abspath $(OBJ_DIR))/profile
  # Regular expressions on file names, each ; escaped for the shell.
  PGO_UNPROFILED = src/shell/\;src/search/time\;src/dev/
  ifeq ($(COMPILER),clang)
    ifeq ($(MODE),pgo-generate)
      MODE_FLAGS = -fprofile-instr-generate
    else
      MODE_FLAGS = -fprofile-instr-use=$(PROFILE_DIR)/merged.profdata -Wno-profile-instr-unprofiled
    endif
  else
    # The counts land beside each object; -fprofile-correction tolerates what a helper
    # thread's racing updates leave in them. What follows the clock or the input, which
    # differ from run to run, is left out of the profile, so that two builds give the same
    # program: the value profiles (they hold the divisions by the time a search took) and
    # the code of the protocol, the clock and the bench (shell/, search/time, dev/), none of
    # it hot. bench/pgo_compare.sh measures the same gain without them. Each object's stamp
    # comes from its name (-frandom-seed, in the rule below), not at random.
    ifeq ($(MODE),pgo-generate)
      MODE_FLAGS = -fprofile-generate -fno-profile-values -fprofile-exclude-files=$(PGO_UNPROFILED)
    else
      MODE_FLAGS = -fprofile-use -fno-profile-values -fprofile-correction -Wno-missing-profile
    endif
    SEED_FLAG = -frandom-seed=$@
  endif
endif

# The instrumented program of a profile-guided build stays in its object folder.
ifeq ($(MODE),pgo-generate)
  OUTPUTS := $(OBJ_DIR)/$(BUILT)-instrumented$(SUFFIX)
  OUTPUT_PROGRAM_$(OUTPUTS) := $(BUILT)
endif

# A program is written only where nothing stands but a program this Makefile made (pgo-one
# builds through makes of its own, which look at their names).
ifeq ($(filter clean pgo-one,$(MAKECMDGOALS)),)
  NOT_MADE := $(filter-out $(MADE),$(wildcard $(OUTPUTS)))
  ifneq ($(NOT_MADE),)
    $(error $(firstword $(NOT_MADE)) is there and this Makefile did not make it: remove it first, or give another EXE)
  endif
endif

ALL_CXXFLAGS = $(OPT_FLAGS) $(LTO_FLAGS) $(MODE_FLAGS) $(WARN_FLAGS) -std=c++20 $(CXXFLAGS)
ALL_CPPFLAGS = $(addprefix -I,$(INCLUDE_DIRS)) $(CPPFLAGS)
ALL_LDFLAGS = $(OPT_FLAGS) $(LTO_FLAGS) $(MODE_FLAGS) $(LINK_FLAGS) -pthread $(CXXFLAGS) $(LDFLAGS)

objects_of = $(patsubst %.cpp,$(OBJ_DIR)/%.o,$(call sources_of,$(1)))

# The compiler and flags an object folder was built with: when they change, its objects and
# programs are built again.
FLAGS_TEXT = $(CXX) $(ALL_CPPFLAGS) $(ALL_CXXFLAGS) / $(ALL_LDFLAGS)
FLAGS_FILE = $(OBJ_DIR)/flags.txt
ifneq ($(shell cat $(FLAGS_FILE) 2>/dev/null),$(strip $(FLAGS_TEXT)))
  $(shell mkdir -p $(OBJ_DIR) && echo '$(strip $(FLAGS_TEXT))' > $(FLAGS_FILE))
endif

# The version and the commit (tools/version.sh), in a header that is written again only when
# they change, read by version.cpp alone.
VERSION_HEADER := $(OBJ_ROOT)/generated/quenfel_version.h
$(shell sh tools/version.sh header $(VERSION_HEADER))
$(OBJ_DIR)/$(VERSION_SOURCE:.cpp=.o): ALL_CPPFLAGS += -I$(dir $(VERSION_HEADER))

# ---------------------------------------------------------------------------------------
.PHONY: all pgo clean
.DEFAULT_GOAL := all
.SUFFIXES:
.DELETE_ON_ERROR:

all: $(OUTPUTS)

# Each output is linked from the objects of its program, and its name kept for make clean.
define link_rule
$(1): $$(call objects_of,$(2)) $$(FLAGS_FILE)
	+$$(CXX) $$(ALL_LDFLAGS) $$(filter %.o,$$^) -o $$@
	@grep -qxF '$$@' $(MADE_LIST) 2>/dev/null || echo '$$@' >> $(MADE_LIST)
endef
$(foreach o,$(OUTPUTS),$(eval $(call link_rule,$(o),$(OUTPUT_PROGRAM_$(o)))))

$(OBJ_DIR)/%.o: %.cpp $(FLAGS_FILE)
	@mkdir -p $(@D)
	$(COMPILE_CACHE) $(CXX) $(ALL_CPPFLAGS) $(ALL_CXXFLAGS) $(SEED_FLAG) -MMD -MP -c $< -o $@

-include $(foreach p,$(BUILT),$(patsubst %.o,%.d,$(call objects_of,$(p))))

# ---------------------------------------------------------------------------------------
# Profile-guided optimisation, per program: an instrumented build, the training run of
# tools/pgo_train.sh, the build with the profile, and the bench count checked against the
# signature. PGO_RUN runs the programs of a cross build here (wine, qemu-aarch64 -L DIR).
LLVM_PROFDATA ?= $(shell $(CXX) -print-prog-name=llvm-profdata)
PGO_RUN ?=

# Each output's build, training and check is a target of its own, so that make -j builds
# and trains the programs side by side.
define pgo_rule
pgo: pgo-one/$(1)
.PHONY: pgo-one/$(1)
pgo-one/$(1):
	+@$$(MAKE) --no-print-directory pgo-one PGO_OUTPUT=$(1) PROGRAM=$(OUTPUT_PROGRAM_$(1)) EXE=
endef
$(foreach o,$(OUTPUTS),$(eval $(call pgo_rule,$(o))))

# One program: PGO_OUTPUT from PROGRAM, trained in PGO_DIR.
PGO_DIR = $(OBJ_ROOT)/$(CXX_TAG)-pgo-$(PROGRAM)
PGO_INSTRUMENTED = $(PGO_DIR)/$(PROGRAM)-instrumented$(SUFFIX)
.PHONY: pgo-one
pgo-one:
	rm -rf $(PGO_DIR)
	$(MAKE) --no-print-directory MODE=pgo-generate PROGRAM=$(PROGRAM) EXE=
	mkdir -p $(PGO_DIR)/profile
	cd $(PGO_DIR)/profile && \
	  LLVM_PROFILE_FILE=%p.profraw sh $(CURDIR)/tools/pgo_train.sh $(if $(PGO_RUN),--run '$(PGO_RUN)') ../$(notdir $(PGO_INSTRUMENTED))
ifeq ($(COMPILER),clang)
	$(LLVM_PROFDATA) merge -o $(PGO_DIR)/profile/merged.profdata $(PGO_DIR)/profile/*.profraw
else
	find $(PGO_DIR) -name '*.o' -delete
endif
	$(MAKE) --no-print-directory MODE=pgo-use PROGRAM=$(PROGRAM) EXE=$(PGO_OUTPUT)
	@nodes=$$($(PGO_RUN) ./$(PGO_OUTPUT) bench 2>&1 | tail -n 1 | cut -d' ' -f1); \
	 expected=$$(sed -n 's/^$(SIGNATURE_$(PROGRAM)) \([0-9]*\)$$/\1/p' $(SIGNATURE)); \
	 if [ "$$nodes" = "$$expected" ]; then echo "pgo: $(PGO_OUTPUT) bench $$nodes nodes, as $(SIGNATURE) records"; \
	 else echo "pgo: $(PGO_OUTPUT) bench $$nodes nodes, expected $$expected ($(SIGNATURE))" >&2; exit 1; fi

# ---------------------------------------------------------------------------------------
# The object folders and every program this Makefile linked (made.txt lists them, one name a
# line, each removed as it is written), and nothing else.
clean:
	@if [ -f $(MADE_LIST) ]; then while IFS= read -r name; do rm -f -- "$$name"; done < $(MADE_LIST); fi
	rm -rf $(OBJ_ROOT)

# ---------------------------------------------------------------------------------------
# make install [PREFIX=/usr/local] [BINDIR=...] [MANDIR=...] [DESTDIR=...]: the programs
# built here (both, or EXE's) and their manual pages, e.g. for the Debian package
# PREFIX=/usr BINDIR=/usr/games. make dist: every archive and package of a release, in
# dist/ (tools/dist.sh, which says what it needs).
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
.PHONY: install dist
install: $(OUTPUTS)
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)/man6
	install -m 755 $(OUTPUTS) $(DESTDIR)$(BINDIR)
	install -m 644 $(foreach p,$(BUILT),man/$(p).6) $(DESTDIR)$(MANDIR)/man6

# dist runs make again for each platform, with its own -j.
dist:
	MAKEFLAGS= MAKELEVEL= bash tools/dist.sh
