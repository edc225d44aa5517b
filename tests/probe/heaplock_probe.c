/* Preloaded into a game run by a test (LD_PRELOAD): the allocator behind a
   lock of its own. After SIGUSR2 the next allocation faults while it holds
   that lock, as a fault inside the allocator does; from then on anything
   that allocates or frees waits for ever. */

#include <pthread.h>
#include <signal.h>
#include <stddef.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void __libc_free(void* p);

static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
static volatile sig_atomic_t gArmed = 0;
static int* volatile gNowhere = 0;

static void Arm(int sig) {
    (void)sig;
    gArmed = 1;
}

__attribute__((constructor)) static void Install(void) {
    struct sigaction sa = {0};
    sa.sa_handler = Arm;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR2, &sa, 0);
}

static void Enter(int allocates) {
    pthread_mutex_lock(&gLock);
    if (allocates && gArmed) *gNowhere = 1; /* the lock stays held */
}

static void Leave(void) { pthread_mutex_unlock(&gLock); }

void* malloc(size_t size) {
    Enter(1);
    void* p = __libc_malloc(size);
    Leave();
    return p;
}

void* calloc(size_t count, size_t size) {
    Enter(1);
    void* p = __libc_calloc(count, size);
    Leave();
    return p;
}

void* realloc(void* old, size_t size) {
    Enter(1);
    void* p = __libc_realloc(old, size);
    Leave();
    return p;
}

void free(void* p) {
    Enter(0);
    __libc_free(p);
    Leave();
}
